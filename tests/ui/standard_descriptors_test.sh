#!/usr/bin/env bash
# The window and the process's standard descriptors: "/dev/stdout" typed as the output name is
# written where standard output stands (appended to a log, never replacing it), and is refused
# where standard output was closed when the program started.
# standard_descriptors_test.sh EXIT_PROBE
set -u
probe=$1
export QT_QPA_PLATFORM=offscreen

source "$(dirname "$0")/../check.sh"

mkdir "$work/d"
printf '"ab",2,3\r\n' >"$work/d/ab01.aqd"
results='AB,D,,,,,,"AB",2,3'

printf 'LOG 1\n' >"$work/session.log"
chmod 444 "$work/session.log"
inode=$(stat -c %i "$work/session.log")
"$probe" convert-to "$work/d" /dev/stdout >>"$work/session.log" 2>"$work/stderr"
check "appended: status" 0 "$?"
check "appended: no error box" "" "$(grep '^error box' "$work/stderr")"
check "appended: the log holds what it held, then the results" "$(printf 'LOG 1\n%s\r' "$results")" \
  "$(cat "$work/session.log")"
check "appended: the log is the same file, as it was" "$inode 444" "$(stat -c '%i %a' "$work/session.log")"
check "appended: nothing left in the folder" "ab01.aqd" "$(listing "$work/d")"

"$probe" convert-to "$work/d" /dev/stdout >&- 2>"$work/stderr"
check "closed at start: status" 0 "$?"
check "closed at start: the error box" 'error box: Cannot write "/dev/stdout": Bad file descriptor.' \
  "$(grep '^error box' "$work/stderr")"
check "closed at start: nothing left in the folder" "ab01.aqd" "$(listing "$work/d")"

if [ "$failures" -eq 0 ]; then echo "standard descriptors: passed"; else exit 1; fi
