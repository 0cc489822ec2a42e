#!/usr/bin/env bash
# The worker runs short of memory on the first file's lines while the reading thread has gone
# on into the second: the message names the first file, and the old output stays whole.
# Usage: worker_out_of_memory_test.sh BRISOLT_CONVERT FAIL_WORKER_ALLOCATION_SO SOURCE_DIR
set -u
convert=$1
shim=$2
root=$3
source "$(dirname "$0")/../check.sh"

mkdir "$work/d"
(cd "$work/d" && awk -v FILES=2 -v LINES=9000 -f "$root/bench/make_records.awk")
first=$(cd "$work/d" && ls | head -1)
for round in 1 2 3; do
  echo old >"$work/d/output.txt"
  BRISOLT_PIPELINE=1 LD_PRELOAD=$shim "$convert" --no-progress "$work/d" >/dev/null 2>"$work/err"
  status=$?
  check "round $round: status" 2 "$status"
  check "round $round: message" "brisolt-convert: Not enough memory to convert \"$first\"" \
    "$(cat "$work/err")"
  check "round $round: old output" old "$(cat "$work/d/output.txt")"
done
if [ "$failures" -eq 0 ]; then echo "worker out of memory: passed"; else exit 1; fi
