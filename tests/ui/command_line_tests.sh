#!/usr/bin/env bash
# brisolt's command line, before any window: command_line_tests.sh BRISOLT
set -u
brisolt=$1
source "$(dirname "$0")/../check.sh"

run() {  # run ARGS...: sets out, err, status; no display of any kind
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$brisolt" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  out=$(cat "$work/stdout")
  err=$(cat "$work/stderr")
}

run --help
check "--help without a display: status" 0 "$status"
check "--help: first line" "Usage: brisolt [DIRECTORY]" "$(head -n1 "$work/stdout")"
check "--help: stderr" "" "$err"
check "--help: every line under 80 columns" "" "$(awk 'length > 79' "$work/stdout")"
run --version
check "--version without a display" "0 brisolt 1.05 beta" "$status $out"

run
check "no display: status" 2 "$status"
check "no display: message" \
  "brisolt: No display: DISPLAY and WAYLAND_DISPLAY are not set (brisolt-convert converts without a window)" "$err"
DISPLAY=:4093 "$brisolt" 2>"$work/stderr"
check "a display that does not answer: status" 2 "$?"
check "a display that does not answer: message" \
  'brisolt: Cannot open the display ":4093": the X server does not answer or refuses the connection' \
  "$(cat "$work/stderr")"
env -u DISPLAY WAYLAND_DISPLAY=brisolt-none XDG_RUNTIME_DIR="$work" "$brisolt" 2>"$work/stderr"
check "a Wayland display that does not answer: message" \
  'brisolt: Cannot open the display "brisolt-none": No such file or directory' "$(cat "$work/stderr")"

run "$work/missing"
check "missing DIRECTORY: status" 2 "$status"
check "missing DIRECTORY: message" \
  "brisolt: Cannot open the directory \"$work/missing\": No such file or directory" "$err"
# A folder its user cannot read: root reads every folder, so the check runs as nobody.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/locked" && chmod 000 "$work/locked" && chmod 755 "$work"
  env -u DISPLAY -u WAYLAND_DISPLAY setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$brisolt" "$work/locked" 2>"$work/stderr"
  check "unreadable DIRECTORY: status" 2 "$?"
  check "unreadable DIRECTORY: message" \
    "brisolt: Cannot open the directory \"$work/locked\": Permission denied" "$(cat "$work/stderr")"
fi
# Refused as brisolt-convert refuses them (tests/cli/cli_tests.sh), with one line of help.
try=$'\nTry \'brisolt --help\' for more information.'
while IFS='|' read -r arguments message; do
  run $arguments
  check "$arguments: status" 2 "$status"
  check "$arguments: message" "brisolt: $message$try" "$err"
done <<END
--frobnicate|unknown option "--frobnicate"
--frobnicate=3|unknown option "--frobnicate"
-x|unknown option "-x"
--version=3|option "--version" takes no value
$work $work|more than one directory given
END

# The error box goes only where someone can see it.
QT_QPA_PLATFORM=offscreen timeout 20 "$brisolt" --frobnicate 2>"$work/stderr"
check "a bad option on a platform that shows nothing: status" 2 "$?"
check "a bad option on a platform that shows nothing: message" \
  "brisolt: unknown option \"--frobnicate\"$try" "$(head -n2 "$work/stderr")"

# DIRECTORY becomes the working directory of the window, entered by its bytes; a FILE means
# its folder, as "Open With" on an ".aqd" file gives it.
works_in() {  # works_in WHAT DIRECTORY [ARGUMENT, default DIRECTORY]
  mkdir -p "$2"
  QT_QPA_PLATFORM=offscreen "$brisolt" "${3:-$2}" 2>/dev/null &
  pid=$!
  for _ in $(seq 200); do
    [ "$(readlink "/proc/$pid/cwd")" = "$2" ] && break
    sleep 0.01
  done
  check "works in $1" "$2" "$(readlink "/proc/$pid/cwd")"
  kill "$pid"
  wait "$pid" 2>/dev/null
}
works_in DIRECTORY "$work/data"
works_in "a DIRECTORY that is not UTF-8" "$work/"$'\xe8dir'
mkdir "$work/files" && : >"$work/files/AB01.aqd"
works_in "the folder of a FILE" "$work/files" "$work/files/AB01.aqd"
run "$work/"$'\xe8gone\n'
check "a missing DIRECTORY that is not UTF-8: message" \
  "brisolt: Cannot open the directory \"$work/\\xE8gone\\n\": No such file or directory" "$err"

if [ "$failures" -eq 0 ]; then echo "passed"; else exit 1; fi
