#!/usr/bin/env bash
# brisolt-convert where the process and the machine are unusual: closed standard descriptors,
# names of its own descriptors, the same files seen through another mount, folders deeper than
# PATH_MAX, a limit on threads, and the causes its messages name.
# edge_tests.sh CASE BRISOLT_CONVERT [PASSTHROUGH_FS]
set -u
case_name=$1
convert=$2
passthrough_fs=${3:-}

source "$(dirname "$0")/../check.sh"

results='AB,D,,,,,,"AB",2,3'

one_file_folder() {  # one_file_folder DIR: a folder of one passing file
  mkdir -p "$1"
  printf '"ab",2,3\r\n' >"$1/AB01.aqd"
}

as_root_with() {  # as_root_with CASE TOOL...: whether the case can run here, else says why not
  local tool
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: skipped (needs root)"
    return 1
  fi
  for tool in "${@:2}"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$1: skipped (needs $tool)"
      return 1
    fi
  done
}

# A descriptor closed at start gets /dev/null, so that no file of the run takes its place;
# the report, the progress line or the results written to it fail as on a closed descriptor,
# before the earlier output is replaced.
closed_standard_descriptors() {
  one_file_folder "$work/d"
  local closed='brisolt-convert: Cannot write "standard output": Bad file descriptor'
  local redirections arguments want_status want_stdout want_stderr want_output
  while IFS='|' read -r redirections arguments want_status want_stdout want_stderr want_output; do
    printf 'earlier\r\n' >"$work/d/output.txt"
    rm -f "$work/stdout" "$work/stderr"
    touch "$work/stdout" "$work/stderr"
    # Closed ones stay closed; the others are caught in files.
    eval "\"\$convert\" $arguments \"\$work/d\" $redirections"
    local status=$?
    local label="$arguments $redirections"
    check "$label: status" "$want_status" "$status"
    check "$label: stdout" "$(printf "$want_stdout")" "$(cat "$work/stdout")"
    check "$label: stderr" "$(printf "$want_stderr")" "$(cat "$work/stderr")"
    check "$label: output.txt" "$(printf "$want_output")" "$(tr -d '\r' <"$work/d/output.txt")"
    check "$label: nothing else left" "AB01.aqd output.txt" "$(listing "$work/d")"
  done <<END
<&- >&- 2>"\$work/stderr"||2||$closed|earlier
>&- 2>"\$work/stderr"||2||$closed|earlier
<&- 2>&- >"\$work/stdout"|--progress|2|1 ".aqd" files||earlier
<&- >"\$work/stdout" 2>"\$work/stderr"||0|1 ".aqd" files\nNo errors found||$results
<&- >&- 2>&-||2|||earlier
<&- >&- 2>"\$work/stderr"|-o -|2||$closed|earlier
2>&- >"\$work/stdout"|-o -|2|||earlier
END
  # Nothing is printed on a closed standard output.
  "$convert" --help >&- 2>"$work/stderr"
  check "--help: status" 2 "$?"
  check "--help: message" "$closed" "$(cat "$work/stderr")"
}

# A name that leads to one of the process's own descriptors is written through it, where it
# stands: appended to a file opened to append, never replaced.
own_descriptors() {
  one_file_folder "$work/d"
  ln -s /dev/stdout "$work/to_stdout"
  local report='1 ".aqd" files\nNo errors found'
  local name opened mode want_status want_log want_stdout want_stderr
  while IFS='|' read -r name opened mode want_status want_log want_stdout want_stderr; do
    printf 'LOG 1\n' >"$work/log.txt"
    chmod "$mode" "$work/log.txt"
    : >"$work/stdout"
    : >"$work/stderr"
    local before
    before=$(stat -c %i "$work/log.txt")
    eval "\"\$convert\" -o \"$name\" \"\$work/d\" $opened"
    local status=$?
    local label="-o $name $opened (log.txt $mode)"
    check "$label: status" "$want_status" "$status"
    check "$label: log.txt" "$(printf "$want_log")" "$(tr -d '\r' <"$work/log.txt")"
    check "$label: log.txt not replaced" "$before $mode" "$(stat -c '%i %a' "$work/log.txt")"
    check "$label: stdout" "$(printf "$want_stdout")" "$(tr -d '\r' <"$work/stdout")"
    check "$label: stderr" "$(printf "$want_stderr")" "$(cat "$work/stderr")"
    check "$label: nothing else left" "AB01.aqd" "$(listing "$work/d")"
  done <<END
/dev/stdout|>>"\$work/log.txt" 2>"\$work/stderr"|644|0|LOG 1\n$results||$report
/dev/stdout|>>"\$work/log.txt" 2>"\$work/stderr"|444|0|LOG 1\n$results||$report
/dev/fd/1|>>"\$work/log.txt" 2>"\$work/stderr"|644|0|LOG 1\n$results||$report
/proc/self/fd/1|>>"\$work/log.txt" 2>"\$work/stderr"|644|0|LOG 1\n$results||$report
\$work/to_stdout|>>"\$work/log.txt" 2>"\$work/stderr"|644|0|LOG 1\n$results||$report
/dev/stderr|2>>"\$work/log.txt" >"\$work/stdout"|444|0|LOG 1\n$results|$report|
/dev/fd/3|3>>"\$work/log.txt" >"\$work/stdout" 2>"\$work/stderr"|444|0|LOG 1\n$results|$report|
/dev/stdin|<"\$work/log.txt" >"\$work/stdout" 2>"\$work/stderr"|444|2|LOG 1|1 ".aqd" files|brisolt-convert: Cannot write "/dev/stdin": Bad file descriptor
END
}

# The output is refused when it is one of the inputs seen through another mount: an overlay
# over the inputs' folder, or a FUSE passthrough of it; under its own name or a hard link's,
# and as standard output appended to it (">>NAME" stands for -o - >>NAME). A copy of an input
# is a fair output.
output_through_another_mount() {
  as_root_with output_through_another_mount mount umount fusermount3 || return 0
  if [ -z "$passthrough_fs" ] || [ ! -e /dev/fuse ]; then
    echo "output_through_another_mount: skipped (needs /dev/fuse and the tests' FUSE file system)"
    return 0
  fi
  mkdir -p "$work"/{lower,upper,work,overlay,fuse,backup}
  printf '"ab",2,3\r\n' >"$work/lower/AB01.aqd"
  ln "$work/lower/AB01.aqd" "$work/lower/hard_link.txt"
  trap 'umount "$work/overlay" 2>/dev/null; fusermount3 -u "$work/fuse" 2>/dev/null; rm -rf "$work"' EXIT
  if ! mount -t overlay overlay -o "lowerdir=$work/lower,upperdir=$work/upper,workdir=$work/work" \
    "$work/overlay" 2>/dev/null; then
    echo "output_through_another_mount: skipped (no overlay mounts here)"
    return 0
  fi
  "$passthrough_fs" "$work/lower" "$work/fuse" || { check "FUSE mount" mounted failed; return; }
  cp "$work/lower/AB01.aqd" "$work/backup/copy.aqd"
  touch -d '2001-01-01 00:00:00.5' "$work/backup/copy.aqd"
  cp -a "$work/lower/AB01.aqd" "$work/backup/same_time.aqd"
  printf '"ab",2,4\r\n' >"$work/backup/other_bytes.aqd"
  touch -r "$work/lower/AB01.aqd" "$work/backup/other_bytes.aqd"
  local output inputs refused
  while IFS='|' read -r output inputs refused; do
    cd "$work"
    local kept file=${output#>>} shown=$output
    kept=$(od -c <"$file")
    run_status=0
    if [ "$file" != "$output" ]; then
      shown="standard output"
      "$convert" -o - "$inputs" >>"$file" 2>"$work/stderr" || run_status=$?
    else
      "$convert" -o "$output" "$inputs" >"$work/stdout" 2>"$work/stderr" || run_status=$?
    fi
    local label="-o $output $inputs"
    if [ "$refused" = yes ]; then
      check "$label: status" 2 "$run_status"
      check "$label: message" "brisolt-convert: The output \"$shown\" is one of the files to convert" \
        "$(cat "$work/stderr")"
      check "$label: untouched" "$kept" "$(od -c <"$file")"
    else
      check "$label: status" 0 "$run_status"
      check "$label: written" "$results" "$(tr -d '\r' <"$output")"
      printf '"ab",2,3\r\n' >"$output"
    fi
  done <<END
lower/AB01.aqd|overlay|yes
lower/hard_link.txt|overlay|yes
overlay/AB01.aqd|lower|yes
overlay/hard_link.txt|lower|yes
lower/AB01.aqd|fuse|yes
lower/hard_link.txt|fuse|yes
fuse/AB01.aqd|lower|yes
>>lower/AB01.aqd|overlay|yes
>>lower/hard_link.txt|fuse|yes
backup/copy.aqd|overlay|no
backup/same_time.aqd|fuse|no
backup/other_bytes.aqd|overlay|no
END
  cd "$work"
}

# A folder 25 levels of 200-byte names deep (about 5 KB) converts like any other, from within
# and from above, with the output given or not, new or replacing one.
deep_folder() {
  local name
  name=$(printf 'd%.0s' $(seq 200))
  mkdir "$work/top"
  local relative=""
  for _ in $(seq 25); do relative+="$name/"; done
  relative=${relative%/}
  # No path to it fits in one call: it is entered, as it is made, a folder at a time.
  enter_deep() {
    cd "$work/top" || return
    for _ in $(seq 25); do cd "$name" 2>/dev/null || { mkdir "$name" && cd "$name"; }; done
  }
  enter_deep
  printf '"ab",2,3\r\n' >AB01.aqd
  local arguments want_file
  while IFS='|' read -r arguments want_file; do
    enter_deep
    rm -f output.txt out.txt
    [ "$want_file" = replaced ] && printf 'earlier\r\n' >output.txt && want_file=output.txt
    case $arguments in from_top*) cd "$work/top"; arguments=${arguments#from_top } ;; esac
    eval "\"\$convert\" $arguments" >"$work/stdout" 2>"$work/stderr"
    local status=$?
    enter_deep
    check "$arguments: status" 0 "$status"
    check "$arguments: report" $'1 ".aqd" files\nNo errors found' "$(cat "$work/stdout")"
    check "$arguments: stderr" "" "$(cat "$work/stderr")"
    check "$arguments: output" "$results" "$(tr -d '\r' <"$want_file")"
    check "$arguments: nothing else left" "AB01.aqd $want_file" "$(ls -A | tr '\n' ' ' | sed 's/ $//')"
  done <<END
.|output.txt
|output.txt
.|replaced
-o out.txt|out.txt
from_top "\$relative"|output.txt
from_top "\$relative"|replaced
from_top -o "\$relative/out.txt" "\$relative"|out.txt
END
  enter_deep
  mkdir empty
  cd empty
  "$convert" >"$work/stdout" 2>"$work/stderr"
  check "no .aqd file: status" 2 "$?"
  check "no .aqd file: message names the folder whole" \
    "brisolt-convert: In Brisolt\`s directory \"$(pwd -P)\" there are no \".aqd\" files" \
    "$(cat "$work/stderr")"
  cd "$work"
}

# Under a limit on processes (RLIMIT_NPROC, as a user that runs nothing else) the run goes on
# with fewer threads, down to one that does all of it.
thread_limits() {
  as_root_with thread_limits setpriv prlimit || return 0
  if ldd "$convert" 2>/dev/null | grep -q libtsan; then
    echo "thread_limits: skipped (ThreadSanitizer starts a thread of its own)"
    return 0
  fi
  chmod 755 "$work"
  mkdir "$work/d"
  local line='"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A'
  for _ in $(seq 40000); do printf '%s\r\n' "$line"; done >"$work/d/AB01.aqd"
  for name in AB02 AB03 AB04; do cp "$work/d/AB01.aqd" "$work/d/$name.aqd"; done
  "$convert" -o "$work/expected" "$work/d" >/dev/null
  head -c 3000000 /dev/urandom >"$work/earlier"
  chown -R 4242:4242 "$work/d"
  local limit pipeline output
  for limit in 1 2 3 4; do
    for pipeline in "" 2; do
      for output in "$work/d/output.txt" -; do
        cp "$work/earlier" "$work/d/output.txt"
        chown 4242:4242 "$work/d/output.txt"
        local label="--nproc=$limit BRISOLT_PIPELINE=$pipeline -o $output"
        # LeakSanitizer's look at the end needs a thread of its own.
        ASAN_OPTIONS=detect_leaks=0 BRISOLT_PIPELINE=$pipeline setpriv --reuid=4242 --regid=4242 --clear-groups \
          prlimit --nproc="$limit" "$convert" -o "$output" "$work/d" >"$work/stdout" 2>"$work/stderr"
        check "$label: status" 0 "$?"
        check "$label: stderr" "" "$(grep -v '^\(4 ".aqd" files\|No errors found\)$' "$work/stderr")"
        local written=$output
        [ "$output" = - ] && written=$work/stdout
        cmp -s "$work/expected" "$written" || check "$label: output byte for byte" same different
      done
    done
  done
}

# Each message names what is wrong: no terminal, a temporary folder that is a file, a folder
# in which no file can be made.
messages_name_the_cause() {
  one_file_folder "$work/d"
  touch "$work/a_file"
  setsid -w "$convert" -o /dev/tty "$work/d" >/dev/null 2>"$work/stderr" </dev/null
  check "/dev/tty without a terminal: status" 2 "$?"
  check "/dev/tty without a terminal: message" \
    'brisolt-convert: Cannot create "/dev/tty": the program has no controlling terminal' \
    "$(cat "$work/stderr")"

  # Filled in place (the folder may not be written, the file may), the results wait in TMPDIR.
  chmod 755 "$work"
  mkdir "$work/locked"
  printf '"ab",2,3\r\n' >"$work/locked/AB01.aqd"
  printf 'earlier\r\n' >"$work/locked/output.txt"
  chmod 666 "$work/locked/output.txt"
  chmod 555 "$work/locked"
  local as_other=()
  [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
    as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  TMPDIR=$work/a_file "${as_other[@]}" "$convert" "$work/locked" >/dev/null 2>"$work/stderr"
  check "TMPDIR a file: status" 2 "$?"
  check "TMPDIR a file: message" \
    "brisolt-convert: Cannot create \"output.txt\": the temporary folder \"$work/a_file\" is not a folder" \
    "$(cat "$work/stderr")"
  check "TMPDIR a file: output kept" earlier "$(tr -d '\r' <"$work/locked/output.txt")"
  chmod 755 "$work/locked"

  if [ "$(id -u)" -eq 0 ]; then
    "$convert" -o /proc/version "$work/d" >/dev/null 2>"$work/stderr"
    check "/proc/version: status" 2 "$?"
    check "/proc/version: message" \
      'brisolt-convert: Cannot create "/proc/version": the folder "/proc" takes no new files' \
      "$(cat "$work/stderr")"
  fi
}

"$case_name"
if [ "$failures" -eq 0 ]; then echo "$case_name: passed"; else exit 1; fi
