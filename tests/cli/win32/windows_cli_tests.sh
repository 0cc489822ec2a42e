#!/usr/bin/env bash
# brisolt-convert.exe end to end under wine:
# windows_cli_tests.sh CASE BRISOLT_CONVERT_EXE HOLD_OPEN_EXE EXAMPLES_DIR
set -u
case_name=$1
convert=$2
hold_open=$3
examples=$4

source "$(dirname "$0")/../../check.sh"

run() {  # run ARGS...: sets out, err, status
  wine "$convert" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  status=$?
  out=$(cat "$work/stdout")
  err=$(cat "$work/stderr")
}

# What Windows calls a folder of this machine: "Z:\tmp\...".
windows_path() { winepath -w "$1" 2>/dev/null; }

converts_examples() {
  cp -r "$examples" "$work/data"
  run "$work/data"
  check "exit status with one failing file" 1 "$status"
  check "stdout, with Linux's line ends" $'4 ".aqd" files\nXY03.AQD\nErrors in 1 files' "$out"
  check "stderr" "" "$err"
  check "output bytes" "$(printf '%s\r\n' \
    'AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0' \
    'AB,D,SENSOR B,11.8,12.0,12.2,OSLO,0.4' \
    'AB,D,SENSOR C,10.1,10.3,10.0,BERGEN,N/A' \
    'CD,D,PROBE 1,4.2,4.4,4.1,TROMSO,1.5' \
    'CD,D,PROBE 2,4.0,4.1,3.9,TROMSO,1.2' \
    'EF,D,MAST 7,7.7,7.9,8.0,BODO,2.1' \
    'EF,D,MAST 8,N/A,7.6,N/A,BODO,2.4' | od -c)" "$(od -c <"$work/data/output.txt")"
  check "nothing else left" "AB01.aqd EF04.aqd README.md XY03.aqd cd02.aqd output.txt" \
    "$(listing "$work/data")"
}

exit_statuses_and_messages() {
  mkdir "$work/good" "$work/none"
  printf '"ab",2,3\r\n' >"$work/good/ab.aqd"
  (cd "$work/good" && wine "$convert" >"$work/stdout" 2>/dev/null </dev/null)
  check "all passed: status" 0 "$?"
  check "all passed: stdout" $'1 ".aqd" files\nNo errors found' "$(cat "$work/stdout")"
  check "default output name in the current directory" "AB,D,,,,,,\"AB\",2,3" \
    "$(tr -d '\r' <"$work/good/output.txt")"

  run "$work/none"
  check "no .aqd file: status" 2 "$status"
  check "no .aqd file: message" \
    "brisolt-convert: In Brisolt\`s directory \"$(windows_path "$work/none")\" there are no \".aqd\" files" "$err"

  run "$work/missing"
  check "missing directory: status" 2 "$status"
  check "missing directory: message" \
    "brisolt-convert: Cannot open the directory \"$work/missing\": File not found" "$err"

  mkdir "$work/good/ZZ.AQD"
  printf 'old\r\n' >"$work/good/output.txt"
  run "$work/good"
  check "a folder as input: status" 2 "$status"
  check "a folder as input: message" \
    'brisolt-convert: Cannot read "ZZ.AQD": An operation is not supported on a directory' "$err"
  check "a folder as input: the old output" "old" "$(tr -d '\r' <"$work/good/output.txt")"
  check "a folder as input: nothing left" "ZZ.AQD ab.aqd output.txt" "$(listing "$work/good")"
  rmdir "$work/good/ZZ.AQD"

  (cd "$work/good" && run -o nowhere/out.txt "$work/good" && declare -p status err >"$work/vars")
  source "$work/vars"
  check "missing output folder: status" 2 "$status"
  check "missing output folder: message" \
    "brisolt-convert: Cannot create \"nowhere/out.txt\": the folder \"$(windows_path "$work/good")\\nowhere\" does not exist" \
    "$err"
}

# The summary goes out before the output is put in place: when it cannot, the old output stays.
stdout_failure_keeps_output() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'old\r\n' >"$work/d/output.txt"
  wine "$convert" "$work/d" >/dev/full 2>"$work/stderr" </dev/null
  check "status" 2 "$?"
  check "message, in the system's words for a full disk" \
    'brisolt-convert: Cannot write "standard output": Disk full' "$(cat "$work/stderr")"
  check "the old output" "old" "$(tr -d '\r' <"$work/d/output.txt")"
  check "nothing left" "ab.aqd output.txt" "$(listing "$work/d")"
}

# A relative -o is taken from the current directory.
options_and_usage() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  cd "$work/d"
  run -o result.csv "$work/d"
  check "-o: status" 0 "$status"
  check "-o: file relative to the directory" "AB,D,,,,,,\"AB\",2,3" "$(tr -d '\r' <"$work/d/result.csv")"
  run --output=other.csv -- "$work/d"
  check "--output=: status" 0 "$status"
  [ -f "$work/d/other.csv" ] || check "--output= writes the named file" present missing
  run "$work/d" -ojoined.csv
  [ -f "$work/d/joined.csv" ] || check "-oNAME writes the named file" present missing
  run --out=short.csv "$work/d"
  [ -f "$work/d/short.csv" ] || check "an abbreviated --output writes the named file" present missing
  run -o "$(windows_path "$work/d")\\absolute.csv" "$work/d"
  check "an absolute Windows name: status" 0 "$status"
  [ -f "$work/d/absolute.csv" ] || check "an absolute Windows name writes that file" present missing

  run --help
  check "--help: status" 0 "$status"
  check "--help: first line" "Usage: brisolt-convert [-o NAME] [DIRECTORY]" "${out%%$'\n'*}"
  run --version
  check "--version" "0 brisolt-convert " "$status ${out%% *} "
  run --bogus
  check "unknown option: status" 2 "$status"
  check "unknown option: last line" "Try 'brisolt-convert --help' for more information." \
    "${err##*$'\n'}"
  cd "$work"
}

output_is_input() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/AB01.aqd"
  cd "$work/d"
  # Windows names are one file whatever their case.
  for name in AB01.aqd ab01.AQD; do
    run -o $name "$work/d"
    check "-o $name: status" 2 "$status"
    check "-o $name: message" "brisolt-convert: The output \"$name\" is one of the files to convert" "$err"
    check "-o $name: the input is untouched" '"ab",2,3' "$(tr -d '\r' <"$work/d/AB01.aqd")"
  done
  # Standard output appended to an input, as cmd opens it (a handle that wine makes of a Linux
  # shell's descriptor tells no file).
  wine cmd /c "$(windows_path "$convert") -o - $(windows_path "$work/d") >>$(windows_path "$work/d")\\ab01.AQD" \
    </dev/null >"$work/stdout" 2>"$work/stderr"
  check "-o - >>ab01.AQD: status" 2 "$?"
  check "-o - >>ab01.AQD: message" \
    'brisolt-convert: The output "standard output" is one of the files to convert' "$(cat "$work/stderr")"
  check "-o - >>ab01.AQD: the input is untouched" '"ab",2,3' "$(tr -d '\r' <"$work/d/AB01.aqd")"
  cd "$work"
}

# Windows renames nothing over a read-only file: the run says so at once.
read_only_output() {
  mkdir -p "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/AB01.aqd"
  printf 'old\r\n' >"$work/d/output.txt"
  chmod 444 "$work/d/output.txt"
  run "$work/d"
  check "status" 2 "$status"
  check "message" 'brisolt-convert: Cannot replace "output.txt": it is read-only' "$err"
  check "old output intact" "old" "$(tr -d '\r' <"$work/d/output.txt")"
  check "nothing left" "AB01.aqd output.txt" "$(listing "$work/d")"
}

# The warning of an ".aqd" output takes Windows paths apart at their backslashes.
aqd_output_warns() {
  mkdir -p "$work/d" "$work/other"
  printf '"ab",2,3\r\n' >"$work/d/AB01.aqd"
  local warning='" ends in ".aqd" and lies in the folder listed: the next listing will take it as an input'
  local inside outside
  inside="$(windows_path "$work/d")\\x.aqd"
  outside="$(windows_path "$work/other")\\x.aqd"
  run -o "$inside" "$(windows_path "$work/d")"
  check "in the folder: warning" "brisolt-convert: warning: The output \"$inside$warning" "$err"
  rm "$work/d/x.aqd"
  run -o "$outside" "$(windows_path "$work/d")"
  check "in another folder: status" 0 "$status"
  check "in another folder: no warning" "" "$err"
}

# A folder and an output in the system's own forms ("\\?\", "\\.\"), an output in a drive's
# current folder ("Z:name") and one spelt with forward slashes: each is listed, converted and
# written where it leads, with the same bytes.
path_forms() {
  cp -r "$examples" "$work/uni"
  mkdir "$work/e"
  local folder outputs form
  folder=$(windows_path "$work/uni")
  outputs=$(windows_path "$work/e")
  run "$folder"
  check "plain folder: status" 1 "$status"
  mv "$work/uni/output.txt" "$work/expected"
  for form in '\\?\' '\\.\'; do
    run "$form$folder"
    check "$form folder: status" 1 "$status"
    check "$form folder: report" $'4 ".aqd" files\nXY03.AQD\nErrors in 1 files' "$out"
    check "$form folder: stderr" "" "$err"
    check "$form folder: output" "$(od -c <"$work/expected")" "$(od -c <"$work/uni/output.txt")"
    rm -f "$work/uni/output.txt"
    run -o "$form$outputs\\o1.txt" "$folder"
    check "-o $form: status and stderr" "1 " "$status $err"
    check "-o $form: output" "$(od -c <"$work/expected")" "$(od -c <"$work/e/o1.txt")"
    rm -f "$work/e/o1.txt"
  done
  (cd "$work/e" && run -o Z:o2.txt "$folder" && declare -p status err >"$work/vars")
  source "$work/vars"
  check "-o Z:name: status and stderr" "1 " "$status $err"
  run -o "${outputs//\\//}/o3.txt" "$folder"
  check "-o with forward slashes: status and stderr" "1 " "$status $err"
  check "the outputs where they lead, nothing else" "o2.txt o3.txt" "$(listing "$work/e")"
  check "in the folder converted, no output" "AB01.aqd EF04.aqd README.md XY03.aqd cd02.aqd" \
    "$(listing "$work/uni")"
}

# The system's own "*.aqd" matches these through their short names (X~1.AQD).
short_name_trap() {
  mkdir "$work/d"
  for name in ab01.aqd x.aqdx longname.aqdata ab02.aqd.txt; do printf '"ab",2,3\r\n' >"$work/d/$name"; done
  run "$work/d"
  check "status" 0 "$status"
  check "only the name that ends in .aqd" $'1 ".aqd" files\nNo errors found' "$out"
}

names_outside_the_code_page() {
  mkdir "$work/d"
  local input=$'AB\xce\xa9\xe6\x95\xb0.aqd' failing=$'XY\xf0\x9f\x98\x80.aqd' output=$'\xd0\xb2\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4.txt'
  printf '"ab",2,3\r\n' >"$work/d/$input"
  printf '"ab",2,3\r\n' >"$work/d/$failing"
  cd "$work/d"
  run -o "$output" "$work/d"
  check "status" 1 "$status"
  check "the failing name as it is, in UTF-8" $'2 ".aqd" files\nXY\xf0\x9f\x98\x80.AQD\nErrors in 1 files' "$out"
  check "the output under its name" "AB,D,,,,,,\"AB\",2,3" "$(tr -d '\r' <"$work/d/$output")"
  mkdir "$work/d/$output.d"
  run -o "$output.d" "$work/d"
  check "a message with the name" "brisolt-convert: Cannot create \"$output.d\": An operation is not supported on a directory" "$err"
  cd "$work"
}

held_open() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'old\r\n' >"$work/d/output.txt"
  wine "$hold_open" "$(windows_path "$work/d")\\output.txt" "$(windows_path "$work")\\ready" </dev/null &
  local holder=$!
  for _ in $(seq 200); do [ -e "$work/ready" ] && break; sleep 0.05; done
  run "$work/d"
  rm -f "$work/ready"
  wait "$holder"
  check "status" 2 "$status"
  check "message" 'brisolt-convert: Cannot replace "output.txt": it is open in another program; close it there' "$err"
  check "the old output" "old" "$(tr -d '\r' <"$work/d/output.txt")"
  check "nothing left" "ab.aqd output.txt" "$(listing "$work/d")"
  run "$work/d"
  check "once let go, replaced" "0 AB,D,,,,,,\"AB\",2,3" "$status $(tr -d '\r' <"$work/d/output.txt")"
}

# A folder that takes no new file (immutable, which binds root too) around an output that
# may be written: it is filled in place, and a second run waits for the first.
filled_in_place() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  printf 'an old output, longer than the new one\r\n' >"$work/d/output.txt"
  chattr +i "$work/d" || { check "chattr +i (root, ext4)" done failed; return; }
  trap 'chattr -i "$work/d"; rm -rf "$work"' EXIT
  run "$work/d"
  check "status" 0 "$status"
  check "filled in place and cut to size" 'AB,D,,,,,,"AB",2,3' "$(tr -d '\r' <"$work/d/output.txt")"
  check "nothing else" "ab.aqd output.txt" "$(listing "$work/d")"

  wine "$hold_open" "$(windows_path "$work/d")\\output.txt" "$(windows_path "$work")\\ready" lock </dev/null &
  local holder=$!
  for _ in $(seq 200); do [ -e "$work/ready" ] && break; sleep 0.05; done
  wine "$convert" "$work/d" >/dev/null 2>"$work/stderr" </dev/null &
  local waiting=$!
  for _ in $(seq 200); do [ -s "$work/stderr" ] && break; sleep 0.05; done
  check "a run that waits says so" "brisolt-convert: Waiting for another run to finish writing the output" \
    "$(cat "$work/stderr")"
  rm -f "$work/ready"
  wait "$holder"
  wait "$waiting"
  check "then fills it" "0" "$?"
  chattr -i "$work/d"
}

devices() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  for name in NUL nul 'NUL:'; do
    run -o "$name" "$work/d"
    check "-o $name: status" 0 "$status"
    check "-o $name: nothing made" "ab.aqd" "$(listing "$work/d")"
  done
  # No console here: refused with a message, not a crash.
  run -o CON "$work/d"
  check "-o CON without a console: status" 2 "$status"
  local message=$err
  [[ $err == 'brisolt-convert: Cannot create "CON": '* ]] && message=refused
  check "-o CON without a console: message" refused "$message"
}

make_large_set() {  # about 130 MB: one file of records under six names
  mkdir "$work/big"
  (cd "$work/big" && mawk -v FILES=1 -v LINES=300000 -f "$examples/../bench/make_records.awk" &&
    for i in 1 2 3 4 5; do cp AA0000.AQD "AA000$i.AQD"; done)
  printf 'old\r\n' >"$work/big/output.txt"
}

# Started, then killed once its output is on the way: the output was marked for deletion.
killed_in_a_large_run() {
  make_large_set
  wine "$convert" "$work/big" >/dev/null 2>&1 </dev/null &
  local pid=$!
  for _ in $(seq 400); do ls -A "$work/big" | grep -q '^\.brisolt-' && break; sleep 0.01; done
  check "a temporary file while it runs" "1" "$(ls -A "$work/big" | grep -c '^\.brisolt-')"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  sleep 0.5  # wineserver closes the killed process's handles
  check "nothing left" "0" "$(ls -A "$work/big" | grep -c '^\.brisolt-')"
  check "the old output whole" "old" "$(tr -d '\r' <"$work/big/output.txt")"
}

# -o -: the results through a named pipe of our own to standard output, the report on stderr.
# Standard handles that the program was started without: what was meant for them fails as on
# a closed handle, before the earlier output is replaced; so does CONOUT$ where no console is.
closed_standard_handles() {
  mkdir "$work/d"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  local arguments redirections message
  while IFS='|' read -r arguments redirections message; do
    printf 'earlier\r\n' >"$work/d/output.txt"
    : >"$work/stderr"
    eval "wine \"\$convert\" $arguments \"\$work/d\" </dev/null $redirections"
    local status=$?
    check "$arguments $redirections: status" 2 "$status"
    check "$arguments $redirections: message" "$message" "$(tail -n 1 "$work/stderr")"
    check "$arguments $redirections: earlier output kept" earlier "$(tr -d '\r' <"$work/d/output.txt")"
    check "$arguments $redirections: nothing else left" "ab.aqd output.txt" "$(listing "$work/d")"
  done <<END
|>&- 2>"\$work/stderr"|brisolt-convert: Cannot write "standard output": Invalid handle
-o -|>&- 2>"\$work/stderr"|brisolt-convert: Cannot write "standard output": Invalid handle
|>&- 2>&-|
-o CONOUT\$|>"\$work/stdout" 2>"\$work/stderr"|brisolt-convert: Cannot create "CONOUT\$": Invalid handle
END
}

standard_output() {
  cp -r "$examples" "$work/data"
  wine "$convert" -o - "$work/data" >"$work/stdout" 2>"$work/stderr" </dev/null
  check "status" 1 "$?"
  check "the results on standard output" "$(printf '%s\r\n' \
    'AB,D,SENSOR A,12.5,13.1,12.9,OSLO,0' \
    'AB,D,SENSOR B,11.8,12.0,12.2,OSLO,0.4' \
    'AB,D,SENSOR C,10.1,10.3,10.0,BERGEN,N/A' \
    'CD,D,PROBE 1,4.2,4.4,4.1,TROMSO,1.5' \
    'CD,D,PROBE 2,4.0,4.1,3.9,TROMSO,1.2' \
    'EF,D,MAST 7,7.7,7.9,8.0,BODO,2.1' \
    'EF,D,MAST 8,N/A,7.6,N/A,BODO,2.4' | od -c)" "$(od -c <"$work/stdout")"
  check "the report on stderr" $'4 ".aqd" files\nXY03.AQD\nErrors in 1 files' "$(cat "$work/stderr")"
  check "no file made" "AB01.aqd EF04.aqd README.md XY03.aqd cd02.aqd" "$(listing "$work/data")"

  make_large_set
  wine "$convert" -o - "$work/big" 2>"$work/stderr" </dev/null | head -c 10 >/dev/null
  check "a reader that leaves: status" 141 "${PIPESTATUS[0]}"
  check "a reader that leaves: quietly" '6 ".aqd" files' "$(cat "$work/stderr")"
}

# The line rewritten in place on stderr, and erased at the end.
progress_line() {
  make_large_set
  run --progress "$work/big"
  check "status" 0 "$status"
  check "a line of files and megabytes" "yes" \
    "$(grep -q $'\r0/6 files, 0.0/' "$work/stderr" && echo yes)"
  check "erased at the end" "" "$(tr '\r' '\n' <"$work/stderr" | tail -1 | tr -d ' ')"
}

# wine hands SIGINT to the console's Ctrl+C handler.
ctrl_c() {
  make_large_set
  wine "$convert" "$work/big" >"$work/stdout" 2>"$work/stderr" </dev/null &
  local pid=$!
  for _ in $(seq 400); do ls -A "$work/big" | grep -q '^\.brisolt-' && break; sleep 0.01; done
  kill -INT "$pid"
  wait "$pid"
  # 0xC000013A, STATUS_CONTROL_C_EXIT, of which the shell sees the low byte.
  check "status" 58 "$?"
  check "message" "brisolt-convert: Interrupted" "$(cat "$work/stderr")"
  check "nothing left, the old output" "old" "$(ls -A "$work/big" | grep -c '^\.brisolt-' | sed 's/^0$//')$(tr -d '\r' <"$work/big/output.txt")"
}

# How Windows users write things: a colon that would name a file's hidden stream, a folder
# quoted with its last backslash as batch files write it, and the help in Windows' terms.
windows_words() {
  mkdir -p "$work/d" "$work/dir with space"
  printf '"ab",2,3\r\n' >"$work/d/ab.aqd"
  cp "$work/d/ab.aqd" "$work/dir with space/"
  cd "$work/d"
  local name
  for name in 'ab:c' "$(windows_path "$work/d")\\a:b" 'out.txt:hidden'; do
    run -o "$name" "$work/d"
    check "-o $name: status" 2 "$status"
    check "-o $name: message" "brisolt-convert: The output name \"$name\" holds a \":\", which Windows would take for a hidden stream inside another file; a colon may only follow a drive letter, as in \"C:\\\"" "$err"
    check "-o $name: nothing written" "ab.aqd" "$(listing "$work/d")"
  done

  # Through cmd, which hands the line over as the batch file holds it.
  printf '@"%s" "%s\\" -o "%s"\r\n' "$(windows_path "$convert")" \
    "$(windows_path "$work/dir with space")" "$(windows_path "$work/d")\\batch.txt" >"$work/run.bat"
  wine cmd /c "$(windows_path "$work/run.bat")" >"$work/stdout" 2>"$work/stderr" </dev/null
  check "a folder ending in \\\": status" 0 "$?"
  check "a folder ending in \\\": the options after it taken" "AB,D,,,,,,\"AB\",2,3" \
    "$(tr -d '\r' <"$work/d/batch.txt" 2>/dev/null)"
  check "a folder ending in \\\": no output in the folder" "ab.aqd" "$(listing "$work/dir with space")"

  run --help
  check "--help: status" 0 "$status"
  check "--help: Ctrl+C and its status" "yes" \
    "$(grep -q 'Ctrl+C or Ctrl+Break in the console' <<<"$out" && grep -q '0xC000013A' <<<"$out" && echo yes)"
  check "--help: the console's code page" "yes" "$(grep -q 'code page back' <<<"$out" && echo yes)"
  check "--help: no signals of other systems" "" "$(grep -E 'SIG|129, 130' <<<"$out")"
  cd "$work"
}

"$case_name"
if [ "$failures" -eq 0 ]; then echo "$case_name: passed"; else exit 1; fi
