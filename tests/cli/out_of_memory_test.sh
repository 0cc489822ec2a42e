#!/usr/bin/env bash
# Runs brisolt-convert under address-space limits (ulimit -v) from the smallest at which it
# starts to one at which it succeeds, in steps small enough to fall between its allocations.
# Every run must end with status 0 and the new output, or status 2 with the old output whole;
# never hang, never end by a signal, never leave a file or a raw system message behind. Prints
# how many runs met the memory message; fails when none did.
# Usage: out_of_memory_test.sh BRISOLT_CONVERT SOURCE_DIR
set -u
convert=$1
root=$2

source "$(dirname "$0")/../check.sh"

mkdir "$work/d"
(cd "$work/d" && awk -v FILES=11 -v LINES=5000 -f "$root/bench/make_records.awk")
"$convert" "$work/d" >/dev/null || { echo "the run without a limit failed"; exit 1; }
mv "$work/d/output.txt" "$work/new"
head -c 300000 /dev/urandom >"$work/old"
shopt -s dotglob nullglob
entries() { local all=("$work"/d/*); echo "${all[*]##*/}"; }
cp "$work/old" "$work/d/output.txt"
listed=$(entries)

runs=0 memory=0 succeeded=0 other=0
limited() {  # limited KB: one run under that limit; sets status and err
  cp "$work/old" "$work/d/output.txt"
  # SIGKILL after the grace time: a hung run may ignore the first SIGTERM.
  (ulimit -v "$1" && exec timeout -k 2 10 "$convert" --no-progress "$work/d") \
    >/dev/null 2>"$work/stderr"
  status=$?
  err=$(<"$work/stderr")
}

starts() { (ulimit -v "$1" && exec "$convert" --version) >/dev/null 2>&1; }
succeeds() { limited "$1"; [ "$status" -eq 0 ]; }

# The smallest limit that passes a test, between one that fails and one that passes.
smallest() {  # smallest TEST LOW HIGH
  local low=$2 high=$3
  while [ $((high - low)) -gt 64 ]; do
    local middle=$(((low + high) / 2))
    if "$1" "$middle"; then high=$middle; else low=$middle; fi
  done
  echo "$high"
}

start=$(smallest starts 1000 1000000)
success=$(smallest succeeds "$start" 2000000)
# Past the first success too: a larger limit may still meet a failure of its own.
top=$((success + (success - start) / 8 + 512))
step=$(((top - start) / 700))
[ "$step" -lt 4 ] && step=4
echo "out of memory: limits from $start to $top KB in steps of $step KB (first success at $success KB)"

for ((limit = start; limit <= top; limit += step)); do
  limited "$limit"
  runs=$((runs + 1))
  check "$limit KB: nothing left beside the inputs and the output" "$listed" "$(entries)"
  case $status in
    0)
      succeeded=$((succeeded + 1))
      cmp -s "$work/new" "$work/d/output.txt" ||
        check "$limit KB: status 0 gives the new output" same different
      ;;
    2)
      cmp -s "$work/old" "$work/d/output.txt" ||
        check "$limit KB: status 2 leaves the old output whole" same different
      case $err in
        "brisolt-convert: Not enough memory to convert \""*'"') memory=$((memory + 1)) ;;
        *std::* | *"Resource temporarily unavailable"* | "")
          check "$limit KB: a message in the program's words" "Not enough memory ..." "$err" ;;
        *) other=$((other + 1)) ;;
      esac
      ;;
    124 | 137) check "$limit KB: the run ends" "status 0 or 2" "hung (status $status)" ;;
    *) check "$limit KB: status 0 or 2" "0 or 2" "$status: $err" ;;
  esac
done

echo "out of memory: $runs runs, $memory met \"Not enough memory\", $succeeded succeeded," \
  "$other failed otherwise"
[ "$memory" -gt 0 ] || check "some run met the memory message" "at least 1" "$memory"
if [ "$failures" -eq 0 ]; then echo "out of memory: passed"; else exit 1; fi
