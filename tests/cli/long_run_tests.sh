#!/usr/bin/env bash
# brisolt-convert on a set of a few hundred MB: interrupted by a signal, and its progress
# line. long_run_tests.sh CASE BRISOLT_CONVERT
set -u
case_name=$1
convert=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# FILES files of 4 MB (75: 310 MB): one file of record lines, copied under names its first
# record fits.
make_set() {
  mkdir "$work/set"
  local line='"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A'
  printf '%s\r\n' "$line" "$line" "$line" "$line" "$line" "$line" "$line" "$line" >"$work/one"
  for _ in $(seq 13); do cat "$work/one" "$work/one" >"$work/two" && mv "$work/two" "$work/one"; done
  for i in $(seq -w 1 "$1"); do cp "$work/one" "$work/set/AB$i.AQD"; done
  rm "$work/one"
}

interrupted() {
  make_set 75
  printf 'earlier output\r\n' >"$work/earlier"
  local signal expected
  for signal in INT:130 TERM:143 HUP:129; do
    expected=${signal#*:}
    signal=${signal%:*}
    cp "$work/earlier" "$work/set/output.txt"
    local listing
    listing=$(ls -A "$work/set")
    "$convert" --no-progress "$work/set" >"$work/stdout" 2>"$work/stderr" &
    local pid=$!
    # Mid-run: once it has read 30 MB of the 310.
    local read_bytes
    for _ in $(seq 2000); do
      read_bytes=$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null)
      [ "${read_bytes:-0}" -gt 30000000 ] && break
      sleep 0.005
    done
    kill "-$signal" "$pid"
    wait "$pid"
    check "SIG$signal: status" "$expected" "$?"
    check "SIG$signal: stderr" "brisolt-convert: Interrupted" "$(cat "$work/stderr")"
    check "SIG$signal: stdout" '75 ".aqd" files' "$(cat "$work/stdout")"
    cmp -s "$work/earlier" "$work/set/output.txt" || check "SIG$signal: earlier output" same changed
    check "SIG$signal: nothing left" "$listing" "$(ls -A "$work/set")"
  done
}

# A smaller set: the line is shown from the start with --progress, and the sanitizer builds
# run this case too.
progress_line() {
  make_set 8
  "$convert" --progress "$work/set" >"$work/stdout" 2>"$work/stderr"
  check "--progress: status" 0 "$?"
  check "--progress: stdout" $'8 ".aqd" files\nNo errors found' "$(cat "$work/stdout")"
  # Each rewrite starts and ends at the line's start, padded over a longer line before; the
  # last one erases it.
  local err segment line erased
  line='^[0-9]+/8 files, [0-9.]+/33.0 MB(, [0-9.]+ MB/s, [0-9]+ s left)? *$'
  erased=$'\r +\r$'
  err=$(cat "$work/stderr")
  check "--progress: the first line" $'\r0/8 files, 0.0/33.0 MB\r' "${err:0:24}"
  [[ $err =~ $erased ]] || check "--progress: erased at the end" "spaces" "$err"
  IFS=$'\r' read -r -d '' -a segments < <(printf '%s' "$err")
  for segment in "${segments[@]}"; do
    [[ -z ${segment// /} || $segment =~ $line ]] || check "--progress: a line" "N/8 files, ..." "$segment"
  done
  "$convert" "$work/set" >/dev/null 2>"$work/stderr"
  check "no terminal: no line" "" "$(cat "$work/stderr")"
  check "--no-progress: no line" "" "$("$convert" --no-progress "$work/set" 2>&1 >/dev/null)"
}

"$case_name"
if [ "$failures" -eq 0 ]; then echo "$case_name: passed"; else exit 1; fi
