#!/usr/bin/env bash
# End-to-end cases of brisolt-convert: cli_tests.sh CASE BRISOLT_CONVERT EXAMPLES_DIR
set -u
case_name=$1
convert=$2
examples=$3

source "$(dirname "$0")/../check.sh"

holds_open() {  # holds_open PID NAME: waits until process PID has the file NAME open
  until ls -l "/proc/$1/fd" 2>/dev/null | grep -q "/$2\$"; do sleep 0.05; done
}

run() {  # run ARGS...: sets out, err, status
  "$convert" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  out=$(cat "$work/stdout")
  err=$(cat "$work/stderr")
}

converts_examples() {
  cp -r "$examples" "$work/data"
  run "$work/data"
  check "exit status with one failing file" 1 "$status"
  check "stdout" $'4 ".aqd" files\nXY03.AQD\nErrors in 1 files' "$out"
  check "stderr" "" "$err"
  check "output bytes" "$(printf '%s\r\n' \
    'AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0' \
    'AB,D,SENSOR B,11.8,12.0,12.2,OSLO,0.4' \
    'AB,D,SENSOR C,10.1,10.3,10.0,BERGEN,N/A' \
    'CD,D,PROBE 1,4.2,4.4,4.1,TROMSO,1.5' \
    'CD,D,PROBE 2,4.0,4.1,3.9,TROMSO,1.2' \
    'EF,D,MAST 7,7.7,7.9,8.0,BODO,2.1' \
    'EF,D,MAST 8,N/A,7.6,N/A,BODO,2.4' | od -c)" "$(od -c <"$work/data/output.txt")"
}

exit_statuses() {
  mkdir "$work/good" "$work/none"
  printf '"ab",2,3\r\n' >"$work/good/ab.aqd"
  (cd "$work/good" && "$convert" >"$work/stdout")
  check "all passed: status" 0 "$?"
  check "all passed: stdout" $'1 ".aqd" files\nNo errors found' "$(cat "$work/stdout")"
  check "default output name in the current directory" "AB,D,,,,,,\"AB\",2,3" \
    "$(tr -d '\r' <"$work/good/output.txt")"

  run "$work/none"
  check "no .aqd file: status" 2 "$status"
  check "no .aqd file: message" \
    "brisolt-convert: In Brisolt\`s directory \"$(realpath "$work/none")\" there are no \".aqd\" files" "$err"
  check "no .aqd file: stdout" "" "$out"

  run "$work/missing"
  check "missing directory: status" 2 "$status"
  check "missing directory: message" \
    "brisolt-convert: Cannot open the directory \"$work/missing\": No such file or directory" "$err"

  run "$work/good" -o /dev/full
  check "full disk: status" 2 "$status"
  check "full disk: message" 'brisolt-convert: Cannot write "/dev/full": No space left on device' "$err"

  "$convert" "$work/good" >/dev/full 2>"$work/stderr"
  check "stdout that cannot be written: status" 2 "$?"
  check "stdout that cannot be written: message" \
    'brisolt-convert: Cannot write "standard output": No space left on device' "$(cat "$work/stderr")"
}

options_and_usage() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  cd "$work/d"
  run --output=other.csv -- "$work/d"
  check "--output=: status" 0 "$status"
  [ -f "$work/d/other.csv" ] || check "--output= writes the named file" present missing
  run "$work/d" -ojoined.csv
  check "-oNAME after the directory: status" 0 "$status"
  [ -f "$work/d/joined.csv" ] || check "-oNAME writes the named file" present missing
  run --out=short.csv "$work/d"
  [ -f "$work/d/short.csv" ] || check "an abbreviated --output writes the named file" present missing
  cd "$work"

  # Standard output by its name is -o -: the report goes to standard error.
  check "-o /dev/stdout into a pipe" 'AB,D,,,,,,"AB",2,3' \
    "$("$convert" -o /dev/stdout "$work/d" 2>/dev/null | cat | tr -d '\r')"

  run --help
  check "--help: status" 0 "$status"
  case $out in "Usage: brisolt-convert [-o NAME] [DIRECTORY]"*) ;; *) check "--help: usage line" usage "$out" ;; esac
  check "--help: every line under 80 columns" "" "$(awk 'length > 79' "$work/stdout")"
  for option in --version -v; do
    run $option
    check "$option" "0 brisolt-convert 1.05 beta" "$status $out"
  done

  # Refused as brisolt refuses them (tests/ui/command_line_tests.sh), with one line of help.
  local try=$'\nTry \'brisolt-convert --help\' for more information.'
  while IFS='|' read -r arguments message; do
    run $arguments
    check "$arguments: status" 2 "$status"
    check "$arguments: message" "brisolt-convert: $message$try" "$err"
  done <<END
--frobnicate|unknown option "--frobnicate"
--frobnicate=3|unknown option "--frobnicate"
-x|unknown option "-x"
-px|unknown option "-p"
--version=3|option "--version" takes no value
$work/d $work/d|more than one directory given
-o|-o needs a file name
--output|--output needs a file name
END
}

# A relative -o is taken from the shell's current directory; the default output.txt stays in
# DIRECTORY.
output_from_current_directory() {
  mkdir "$work/d" "$work/shell" "$work/shell/sub"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  cd "$work/shell"
  local name
  for name in result.csv sub/result.csv output.txt ./dot.csv ../up.csv; do
    run -o "$name" ../d
    check "-o $name: status" 0 "$status"
    check "-o $name: written from the current directory" 'AB,D,,,,,,"AB",2,3' \
      "$(tr -d '\r' <"$name" 2>&1)"
  done
  check "nothing written in DIRECTORY" "ab.aqd" "$(listing "$work/d")"
  run ../d
  check "no -o: status" 0 "$status"
  check "no -o: output.txt in DIRECTORY" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$work/d/output.txt")"
  run -o "$work/shell/absolute.csv" "$work/d"
  [ -f "$work/shell/absolute.csv" ] || check "an absolute -o" present missing
  # Messages name the output as it was typed.
  run -o '' ../d
  check "-o '': message" 'brisolt-convert: No output file name given' "$err"
  run -o /dev/full ../d
  check "-o /dev/full: message" 'brisolt-convert: Cannot write "/dev/full": No space left on device' "$err"
  chmod 555 sub
  if ! touch sub/probe 2>/dev/null; then
    run -o sub/denied.csv ../d
    check "-o in a folder not writable: message" \
      'brisolt-convert: Cannot create "sub/denied.csv": Permission denied' "$err"
  fi
  chmod 755 sub
  cd "$work"
}

# -o -: the results on standard output as they are written, the report on standard error.
standard_output() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'x\r\n' >"$work/d/xy.aqd"
  printf 'AB,D,,,,,,"AB",2,3\r\n' >"$work/expected"
  local report=$'2 ".aqd" files\nXY.AQD\nErrors in 1 files'
  cd "$work/d"
  "$convert" -o - "$work/d" 2>"$work/stderr" | cmp - "$work/expected"
  check "into a pipe: statuses" "1 0" "${PIPESTATUS[*]}"
  check "into a pipe: the report on stderr" "$report" "$(cat "$work/stderr")"
  check "no file named -" "ab.aqd xy.aqd" "$(listing "$work/d")"
  cd "$work"
  # Written where standard output stands: after what a file held, and before what follows.
  printf 'before\r\n' >"$work/appended"
  "$convert" -o - "$work/d" >>"$work/appended" 2>/dev/null
  check "appended: bytes" $'before\r\nAB,D,,,,,,"AB",2,3\r' "$(cat "$work/appended")"
  { "$convert" -o - "$work/d" 2>/dev/null; printf 'after\r\n'; } >"$work/followed"
  check "followed: bytes" $'AB,D,,,,,,"AB",2,3\r\nafter\r' "$(cat "$work/followed")"

  run -o - "$work/d" >/dev/full
  cp "$work/d/ab.aqd" "$work/ab.before"
  "$convert" -o - "$work/d" >>"$work/d/ab.aqd" 2>"$work/stderr"
  check "appended to an input: status" 2 "$?"
  check "appended to an input: message" \
    'brisolt-convert: The output "standard output" is one of the files to convert' "$(cat "$work/stderr")"
  cmp -s "$work/ab.before" "$work/d/ab.aqd" || check "appended to an input: it is untouched" same changed
  "$convert" -o - "$work/d" >/dev/full 2>"$work/stderr"
  check "full disk: status" 2 "$?"
  # The report may be cut short: the run stops once standard output fails.
  check "full disk: message last" 'brisolt-convert: Cannot write "standard output": No space left on device' \
    "$(tail -n 1 "$work/stderr")"
  check "full disk: one message" 1 "$(grep -c brisolt-convert: "$work/stderr")"
  "$convert" -o - "$work/d" >&- 2>"$work/stderr"
  check "closed: status" 2 "$?"
  check "closed: message" 'brisolt-convert: Cannot write "standard output": Bad file descriptor' \
    "$(cat "$work/stderr")"

  # A reader that leaves once it has every byte is no failure, as for any filter.
  local statuses
  for _ in $(seq 10); do
    "$convert" -o - "$work/d" 2>"$work/stderr" | head -c 5 >/dev/null
    statuses="${PIPESTATUS[*]} $(cat "$work/stderr")"
    [ "$statuses" = "1 0 $report" ] || break
  done
  check "reader gone after the last byte: statuses and report" "1 0 $report" "$statuses"
  # A reader that leaves early ends the run quietly, as SIGPIPE ends a filter.
  for _ in $(seq 20000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/d/ab.aqd"
  "$convert" -o "$work/whole" "$work/d" >/dev/null
  "$convert" -o - "$work/d" 2>"$work/stderr" | head -c 100 >"$work/head"
  check "reader gone: statuses" "141 0" "${PIPESTATUS[*]}"
  check "reader gone: no message" '2 ".aqd" files' "$(cat "$work/stderr")"
  check "reader gone: what it read" "$(head -c 100 "$work/whole")" "$(cat "$work/head")"
  # A reader that stops reading: Ctrl+C still stops the run.
  mkfifo "$work/stalled.fifo"
  exec 3<>"$work/stalled.fifo"  # held open here, never read
  : >"$work/stderr"
  "$convert" -o - "$work/d" >"$work/stalled.fifo" 2>"$work/stderr" 3>&- &
  local pid=$!
  # Its report's first line comes once it takes signals, before the run starts.
  until [ -s "$work/stderr" ]; do sleep 0.05; done
  kill -INT $pid
  wait $pid
  check "stalled reader: status" 130 "$?"
  check "stalled reader: message" $'2 ".aqd" files\nbrisolt-convert: Interrupted' "$(cat "$work/stderr")"
  exec 3>&-
  # Any other pipe is still told of.
  mkfifo "$work/out.fifo"
  head -c 10 "$work/out.fifo" >/dev/null &
  # Until the reader has come to open the pipe, the run finds no reader.
  while "$convert" -o "$work/out.fifo" "$work/d" >/dev/null 2>"$work/stderr"; status=$?
    grep -q 'no process is reading' "$work/stderr"; do sleep 0.05; done
  wait
  check "a named pipe's reader gone: status" 2 "$status"
}

failure_keeps_output() {
  mkdir "$work/d" "$work/d/ZZ.AQD"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'earlier\r\n' >"$work/d/output.txt"
  run "$work/d"
  check "unreadable entry: status" 2 "$status"
  check "unreadable entry: message" 'brisolt-convert: Cannot read "ZZ.AQD": Is a directory' "$err"
  check "earlier output untouched" "earlier" "$(tr -d '\r' <"$work/d/output.txt")"
  check "no temporary file left" "ZZ.AQD ab.aqd output.txt" "$(listing "$work/d")"
}


names_with_control_bytes() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'x\r\n' >"$work/d/$(printf 'qq\nzz99.aqd')"
  printf 'x\r\n' >"$work/d/$(printf "it's\tx.aqd")"
  printf 'x\r\n' >"$work/d/$(printf '\001y.aqd')"
  printf 'x\r\n' >"$work/d/plain name.aqd"
  run "$work/d"
  check "status" 1 "$status"
  check "control bytes quoted as GNU ls does for the shell, other names as they are" \
    "5 \".aqd\" files
''\$'\\001''Y.AQD'
'IT'\\''S'\$'\\t''X.AQD'
PLAIN NAME.AQD
'QQ'\$'\\n''ZZ99.AQD'
Errors in 4 files" "$out"
  case $("$convert" --help) in *"'QQ'\$'\\n''ZZ99.AQD'"*) ;; *) check "--help tells of the quoting" told missing ;; esac
}

# Every name in a message is quoted as the failed-file list is: a plain name in double quotes,
# one that a terminal would act on in the shell's quoting.
names_in_messages() {
  local i=0 format shown name
  while IFS='|' read -r format shown; do
    i=$((i + 1))
    name=$(printf "$format")
    mkdir -p "$work/$i/$name"
    run "$work/$i"
    check "folder $shown: message" "brisolt-convert: Cannot read $shown: Is a directory" "$err"
    mkdir "$work/o$i"
    printf 'x\r\n' >"$work/o$i/$name"
    cd "$work/o$i"
    run -o "$name" "$work/o$i"
    cd "$work"
    check "output $shown: message" \
      "brisolt-convert: The output $shown is one of the files to convert" "$err"
  done <<'EOF'
ZZ.AQD|"ZZ.AQD"
\303\206r\303\270 \342\200\224 \346\227\245.aqd|"Ærø — 日.aqd"
AB\033]0;pwned\a.aqd|'AB'$'\033'']0;pwned'$'\a''.aqd'
AB\2331m.aqd|'AB'$'\233''1m.aqd'
AB\302\2331m.aqd|'AB'$'\302\233''1m.aqd'
AB\302\200\302\237.aqd|'AB'$'\302\200\302\237''.aqd'
AB\342\200\256dqa.aqd|'AB'$'\342\200\256''dqa.aqd'
AB\342\200\252\342\201\251.aqd|'AB'$'\342\200\252\342\201\251''.aqd'
AB\350\300\200\355\240\200.aqd|'AB'$'\350\300\200\355\240\200''.aqd'
it's\033.aqd|'it'\''s'$'\033''.aqd'
EOF

  run "$work/$(printf 'no\033[2Jdir')"
  check "directory given: message" \
    "brisolt-convert: Cannot open the directory '$work/no'\$'\\033''[2Jdir': No such file or directory" "$err"
  run "$(printf -- '--\342\200\256x')"
  check "unknown option: message" \
    "brisolt-convert: unknown option '--'\$'\\342\\200\\256''x'
Try 'brisolt-convert --help' for more information." "$err"

  # The failed-file list catches the same characters.
  mkdir "$work/list"
  printf 'x\r\n' >"$work/list/$(printf 'q\342\200\256\302\233\233.aqd')"
  run "$work/list"
  check "failed-file list" $'1 ".aqd" files\n\'Q\'$\'\\342\\200\\256\\302\\233\\233\'\'.AQD\'\nErrors in 1 files' "$out"
}

stdout_failure_keeps_output() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  for earlier in yes no; do
    rm -f "$work/d/output.txt"
    [ $earlier = yes ] && printf 'earlier\r\n' >"$work/d/output.txt"
    "$convert" "$work/d" >/dev/full 2>"$work/stderr"
    check "stdout on a full disk ($earlier earlier output): status" 2 "$?"
    check "stdout on a full disk: message" \
      'brisolt-convert: Cannot write "standard output": No space left on device' "$(cat "$work/stderr")"
    if [ $earlier = yes ]; then
      check "earlier output left as it was" "earlier" "$(tr -d '\r' <"$work/d/output.txt")"
      check "nothing else left" "ab.aqd output.txt" "$(listing "$work/d")"
    else
      check "no output made" "ab.aqd" "$(listing "$work/d")"
    fi
  done
}

# Past the file-size limit (ulimit -f) a write fails with EFBIG instead of killing the run.
file_size_limit() {
  mkdir "$work/d"
  for _ in $(seq 20000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/d/ab.aqd"
  head -c 300000 /dev/urandom >"$work/old"
  cp "$work/old" "$work/d/output.txt"
  (ulimit -f 100 && exec "$convert" "$work/d") >"$work/stdout" 2>"$work/stderr"
  check "status" 2 "$?"
  check "message" 'brisolt-convert: Cannot write "output.txt": File too large' "$(cat "$work/stderr")"
  cmp -s "$work/old" "$work/d/output.txt" || check "earlier output whole" same different
  check "nothing left" "ab.aqd output.txt" "$(listing "$work/d")"

  # Without /proc an unnamed file cannot be linked by another user: a named temporary it is.
  # The sanitizers' runtimes cannot start without /proc either.
  if ldd "$convert" 2>/dev/null | grep -qE 'lib(a|t|ub)san'; then
    echo "file_size_limit: named temporary skipped (a sanitizer build needs /proc)"
    return
  elif [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! unshare -m true 2>/dev/null; then
    echo "file_size_limit: named temporary skipped (needs root, setpriv and unshare)"
    return
  fi
  chmod 755 "$work"
  chmod 777 "$work/d"
  chmod 666 "$work/d/output.txt"
  unshare -m sh -c 'mount -t tmpfs none /proc && ulimit -f 100 &&
    exec setpriv --reuid=nobody --regid=nogroup --clear-groups "$0" "$1"' "$convert" "$work/d" \
    >"$work/stdout" 2>"$work/stderr"
  check "named temporary: status" 2 "$?"
  check "named temporary: message" 'brisolt-convert: Cannot write "output.txt": File too large' \
    "$(cat "$work/stderr")"
  cmp -s "$work/old" "$work/d/output.txt" || check "named temporary: earlier output whole" same different
  check "named temporary: nothing left" "ab.aqd output.txt" "$(listing "$work/d")"
}

pipe_output() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  mkfifo "$work/d/out.fifo"
  cd "$work/d"
  "$convert" -o out.fifo "$work/d" >"$work/stdout" 2>"$work/stderr"
  check "pipe without a reader: status" 2 "$?"
  check "pipe without a reader: message" \
    'brisolt-convert: Cannot create "out.fifo": no process is reading it' "$(cat "$work/stderr")"
  cat "$work/d/out.fifo" >"$work/received" &
  reader=$!
  until "$convert" -o out.fifo "$work/d" >/dev/null 2>&1; do sleep 0.05; done
  wait $reader
  check "pipe with a reader gets the results" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$work/received")"

  # A reader that leaves early: more results than the pipe holds meet a closed pipe.
  for _ in $(seq 20000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/d/ab.aqd"
  head -c 10 "$work/d/out.fifo" >/dev/null &
  reader=$!
  while "$convert" -o out.fifo "$work/d" >/dev/null 2>"$work/stderr"; status=$?
    grep -q 'no process is reading' "$work/stderr"; do sleep 0.05; done
  wait $reader
  check "reader gone: status" 2 "$status"
  check "reader gone: message" 'brisolt-convert: Cannot write "out.fifo": Broken pipe' \
    "$(cat "$work/stderr")"

  # A reader that stops reading: Ctrl+C still stops the run.
  exec 3<>"$work/d/out.fifo"  # held open here, never read
  # Without the test's own end of the pipe, which would show as open at once.
  "$convert" --no-progress -o out.fifo "$work/d" >/dev/null 2>"$work/stderr" 3>&- &
  local pid=$!
  # It opens the pipe once it takes signals, before the run starts.
  holds_open $pid out.fifo
  kill -INT $pid
  wait $pid
  check "stalled reader: status" 130 "$?"
  check "stalled reader: message" 'brisolt-convert: Interrupted' "$(cat "$work/stderr")"
  exec 3>&-
  cd "$work"
}

output_is_input() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/AB01.aqd"
  ln -s AB01.aqd "$work/d/link.txt"
  cd "$work/d"
  for name in AB01.aqd link.txt; do
    run -o $name "$work/d"
    check "-o $name: status" 2 "$status"
    check "-o $name: message" "brisolt-convert: The output \"$name\" is one of the files to convert" "$err"
    check "-o $name: nothing but the count on stdout" '1 ".aqd" files' "$out"
    check "-o $name: the input is untouched" '"ab",2,3' "$(tr -d '\r' <"$work/d/AB01.aqd")"
  done
  cd "$work"
}

# An output that the next listing would take as an input is written, with a warning.
aqd_output_warns() {
  mkdir -p "$work/d/sub"
  printf '"ab",2,3\r\n' >"$work/d/AB01.aqd"
  cd "$work/d" || return
  local warning='" ends in ".aqd" and lies in the folder listed: the next listing will take it as an input'
  run -o out.AQD .
  check "-o out.AQD: status" 0 "$status"
  check "-o out.AQD: warning" "brisolt-convert: warning: The output \"out.AQD$warning" "$err"
  check "-o out.AQD: written" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <out.AQD)"
  run .
  check "the next run takes it as an input" $'2 ".aqd" files\nOUT.AQD\nErrors in 1 files' "$out"
  rm out.AQD
  run -o "$work/d/x.aqd" .
  check "absolute: warning" "brisolt-convert: warning: The output \"$work/d/x.aqd$warning" "$err"
  rm x.aqd
  for name in sub/out.aqd out.txt; do
    run -o $name .
    check "-o $name: status" 0 "$status"
    check "-o $name: no warning" "" "$err"
  done
}

# A line of 70 MB goes to the output piece by piece; its bytes must be those of any line.
long_line() {
  mkdir "$work/d"
  head -c 70000000 /dev/zero | tr '\0' 'x' >"$work/long"
  { printf '"ab",2,3,"4",5,6,7,8,9,'; cat "$work/long"; printf '\r\n'; } >"$work/d/ab.aqd"
  run "$work/d"
  check "status" 0 "$status"
  check "output" "$({ printf 'AB,D,4,7,8,9,3,'; tr x X <"$work/long"; printf '\r\n'; } | md5sum)" \
    "$(md5sum <"$work/d/output.txt")"
}

# Without root's right to link any unnamed file, the output is linked through /proc.
as_another_user() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "as_another_user: skipped (needs root and setpriv)"
    return
  fi
  chmod 755 "$work"
  # An output filled in place waits in $TMPDIR, which nobody may not write wherever this runs.
  mkdir -m 1777 "$work/tmp"
  local -x TMPDIR=$work/tmp
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  chown -R nobody "$work/d"
  for earlier in no yes; do
    [ $earlier = yes ] && setpriv --reuid=nobody --regid=nogroup --clear-groups \
      sh -c "printf 'earlier\r\n' >'$work/d/output.txt'"
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "$work/d" >/dev/null 2>"$work/stderr"
    check "as nobody ($earlier earlier output): status" 0 "$?"
    check "as nobody ($earlier earlier output): output" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$work/d/output.txt")"
    check "as nobody ($earlier earlier output): nothing else left" "ab.aqd output.txt" "$(listing "$work/d")"
  done

  # A shared folder with the sticky bit: root's writable output cannot be replaced by nobody,
  # so it is filled in place and stays root's.
  mkdir "$work/shared"
  chmod 1777 "$work/shared"
  printf '"ab",2,3\r\n' >"$work/shared/ab.aqd"
  printf 'earlier\r\n' >"$work/shared/output.txt"
  chmod 666 "$work/shared/output.txt"
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "$work/shared" >/dev/null 2>"$work/stderr"
  check "sticky folder: status" 0 "$?"
  check "sticky folder: stderr" "" "$(cat "$work/stderr")"
  check "sticky folder: output" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$work/shared/output.txt")"
  check "sticky folder: owner kept" root "$(stat -c %U "$work/shared/output.txt")"
  check "sticky folder: nothing else left" "ab.aqd output.txt" "$(listing "$work/shared")"

  # Filled in place, the results wait in the temporary folder; when that is full, it is named.
  mkdir "$work/ro" "$work/small"
  if mount -t tmpfs -o size=64k tmpfs "$work/small" 2>/dev/null; then
    for _ in $(seq 4000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/ro/ab.aqd"
    printf 'earlier\r\n' >"$work/ro/output.txt"
    chown nobody "$work/ro/output.txt"
    chmod 1777 "$work/small"
    TMPDIR=$work/small setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "$work/ro" \
      >/dev/null 2>"$work/stderr"
    check "temporary folder full: status" 2 "$?"
    check "temporary folder full: message" \
      "brisolt-convert: Cannot write \"output.txt\": the temporary folder \"$work/small\": No space left on device" \
      "$(cat "$work/stderr")"
    check "temporary folder full: earlier output kept" earlier "$(tr -d '\r' <"$work/ro/output.txt")"
    umount "$work/small"
  else
    echo "as_another_user: full temporary folder skipped (cannot mount a tmpfs)"
  fi
}

# A replaced output keeps its access list and extended attributes; where they cannot be kept,
# nothing changes.
keeps_access_list() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "keeps_access_list: skipped (needs root and setpriv)"
    return
  fi
  chmod 755 "$work"
  mkdir "$work/d" "$work/inherits"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'earlier\r\n' >"$work/d/output.txt"
  chmod 640 "$work/d/output.txt"
  setfacl -m u:daemon:rw- "$work/d/output.txt"
  setfattr -n user.note -v kept "$work/d/output.txt"
  # A folder whose default access list the new file would inherit, and an output without one.
  printf '"ab",2,3\r\n' >"$work/inherits/ab.aqd"
  printf 'earlier\r\n' >"$work/inherits/output.txt"
  chmod 600 "$work/inherits/output.txt"
  setfacl -d -m u:daemon:rwx "$work/inherits"
  for folder in d inherits; do
    local file=$work/$folder/output.txt
    local acl mode
    acl=$(getfacl -cp "$file")
    mode=$(stat -c %a "$file")
    run "$work/$folder"
    check "$folder: status" 0 "$status"
    check "$folder: output replaced" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$file")"
    check "$folder: access list kept" "$acl" "$(getfacl -cp "$file")"
    check "$folder: mode kept" "$mode" "$(stat -c %a "$file")"
  done
  check "user attribute kept" kept "$(getfattr --only-values -n user.note "$work/d/output.txt")"

  # Another user's file that the runner may replace but whose attributes it may not read.
  mkdir "$work/theirs"
  printf '"ab",2,3\r\n' >"$work/theirs/ab.aqd"
  printf 'earlier\r\n' >"$work/theirs/output.txt"
  chmod 600 "$work/theirs/output.txt"
  setfattr -n user.note -v kept "$work/theirs/output.txt"
  chown nobody "$work/theirs"
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "$work/theirs" \
    >/dev/null 2>"$work/stderr"
  check "attributes not readable: status" 2 "$?"
  check "attributes not readable: message" \
    'brisolt-convert: Cannot replace "output.txt": its access list and extended attributes cannot be kept: Permission denied' \
    "$(cat "$work/stderr")"
  check "attributes not readable: earlier output kept" "earlier root 600 kept" \
    "$(tr -d '\r' <"$work/theirs/output.txt") $(stat -c '%U %a' "$work/theirs/output.txt") $(getfattr --only-values -n user.note "$work/theirs/output.txt")"
  check "attributes not readable: nothing else left" "ab.aqd output.txt" "$(listing "$work/theirs")"
}

# Runs that fill one output in place take turns; one that waits says so and can be stopped.
fill_in_place_takes_turns() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "fill_in_place_takes_turns: skipped (needs root and setpriv)"
    return
  fi
  chmod 755 "$work"
  mkdir "$work/ab" "$work/cd" "$work/shared" "$work/expected"
  for _ in $(seq 100000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/ab/ab.aqd"
  for _ in $(seq 150000); do printf '"cd",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/cd/cd.aqd"
  local set
  for set in ab cd; do
    "$convert" -o "$work/expected/$set.txt" "$work/$set" >/dev/null
    md5sum <"$work/expected/$set.txt" >"$work/expected/$set.md5"
  done
  chmod 1777 "$work/shared"
  local output=$work/shared/output.txt
  printf 'earlier\r\n' >"$output"
  chmod 666 "$output"

  # Started straight from the shell, so that a signal reaches brisolt-convert itself.
  local as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert")
  hold() {  # holds the output's lock until $holder is killed
    rm -f "$work/held"
    (
      exec 9<"$output"
      flock 9
      touch "$work/held"
      exec sleep 60
    ) &
    holder=$!
    while [ ! -e "$work/held" ]; do sleep 0.05; done
  }
  waits_told() {  # waits_told FILE: what the run said, once it says that it waits
    until grep -q Waiting "$1"; do sleep 0.05; done
    cat "$1"
  }

  hold
  "${as_nobody[@]}" -o "$output" "$work/ab" >/dev/null 2>"$work/ab.err" &
  local first=$!
  "${as_nobody[@]}" -o "$output" "$work/cd" >/dev/null 2>"$work/cd.err" &
  local second=$!
  local told='brisolt-convert: Waiting for another run to finish writing the output'
  check "first run says it waits" "$told" "$(waits_told "$work/ab.err")"
  check "second run says it waits" "$told" "$(waits_told "$work/cd.err")"
  check "while held the output is as it was" earlier "$(tr -d '\r' <"$output")"
  kill $holder
  wait $first
  check "first run: status" 0 "$?"
  wait $second
  check "second run: status" 0 "$?"
  local got
  got=$(md5sum <"$output")
  [ "$got" = "$(cat "$work/expected/ab.md5")" ] || [ "$got" = "$(cat "$work/expected/cd.md5")" ] ||
    check "the output holds the whole results of one run" "$(cat "$work/expected/ab.md5") or $(cat "$work/expected/cd.md5")" "$got"

  hold
  "${as_nobody[@]}" -o "$output" "$work/ab" >/dev/null 2>"$work/stderr" &
  local waiting=$!
  check "waiting run says so" "$told" "$(waits_told "$work/stderr")"
  kill -INT $waiting
  wait $waiting
  check "Ctrl+C while waiting: status" 130 "$?"
  check "Ctrl+C while waiting: message" "$told"$'\nbrisolt-convert: Interrupted' "$(cat "$work/stderr")"
  check "Ctrl+C while waiting: output untouched" "$got" "$(md5sum <"$output")"
  kill $holder
  wait $holder 2>/dev/null
  check "Ctrl+C while waiting: nothing else left" "output.txt" "$(listing "$work/shared")"
}

"$case_name"
if [ "$failures" -eq 0 ]; then echo "$case_name: passed"; else exit 1; fi
