#!/usr/bin/env bash
# The Windows program's outputs, listings and statuses equal the Linux program's on the
# examples and on SETS random folders from one seed:
# same_output_test.sh LINUX_CONVERT WINDOWS_CONVERT_EXE EXAMPLES_DIR [SETS]
set -u
linux=$1
windows=$2
examples=$3
sets=${4:-200}

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../check.sh"

mkdir "$work/linux" "$work/windows"
(cd "$work/linux" && awk -v SETS="$sets" -v SEED=15 -f "$here/random_sets.awk")
cp -r "$examples" "$work/linux/examples"
cp -r "$work/linux/." "$work/windows"
compared=0
restarts=0
for folder in "$work/linux"/*/; do
  name=$(basename "$folder")
  "$linux" "$work/linux/$name" >"$work/linux.out" 2>/dev/null
  linux_status=$?
  wine "$windows" "$work/windows/$name" >"$work/windows.out" 2>"$work/windows.err" </dev/null
  windows_status=$?
  # Once in a few thousand starts wine itself fails before the program runs: nothing on
  # stdout and no word of ours on stderr, with a status that may even equal the Linux one
  # (1). That start is tried again, and said; more than three in one run fail the test.
  if [ -s "$work/linux.out" ] && [ ! -s "$work/windows.out" ] &&
    ! grep -q '^brisolt-convert' "$work/windows.err"; then
    echo "$name: wine failed to start the program (status $windows_status), started again;" \
      "its stderr:"
    sed 's/^/  /' "$work/windows.err"
    restarts=$((restarts + 1))
    wine "$windows" "$work/windows/$name" >"$work/windows.out" 2>"$work/windows.err" </dev/null
    windows_status=$?
  fi
  if [ "$windows_status" -ne "$linux_status" ] || ! cmp -s "$work/linux.out" "$work/windows.out"
  then
    sed 's/^/  stderr: /' "$work/windows.err"
  fi
  check "$name: status" "$linux_status" "$windows_status"
  check "$name: stdout" "$(od -c <"$work/linux.out")" "$(od -c <"$work/windows.out")"
  if [ -f "$work/linux/$name/output.txt" ]; then
    cmp -s "$work/linux/$name/output.txt" "$work/windows/$name/output.txt" ||
      check "$name: output bytes" same different
  fi
  compared=$((compared + 1))
done
check "folders compared" $((sets + 1)) "$compared"
[ "$restarts" -le 3 ] || check "starts that wine failed" "at most 3" "$restarts"
echo "compared $compared folders"
if [ "$failures" -eq 0 ]; then echo "same output: passed"; else exit 1; fi
