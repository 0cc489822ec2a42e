#!/usr/bin/env bash
# Times Convert in the Brisolt window with 1,000,000 result lines (100 files of 10,204
# record lines), from the click until the results pane has drawn them, against
# brisolt-convert as a whole process on the same files; the two take turns round by round
# and the figures are medians. With BENCH_LARGE=1 (or --large) it also converts about 3 GB
# (about 43 million result lines) into a regular file in the window and prints its peak
# memory above its start per result line.
# Uses the display if there is one, else a virtual X server (xvfb-run).
# Usage: bench/ui_convert.sh [--large] [BUILD_DIR]   (default: build; rounds: BENCH_ROUNDS, 11)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
large=${BENCH_LARGE:-0}
if [ "${1:-}" = --large ]; then
  large=1
  shift
fi
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  bash "$root/scripts/install-deps.sh" --check xvfb xauth time
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env BENCH_LARGE="$large" bash "$0" "$build"
fi
window=$build/bench/ui_convert_bench
convert=$build/brisolt-convert
for program in "$window" "$convert"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
rounds=${BENCH_ROUNDS:-11}
export LC_ALL=C.UTF-8

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-ui-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/set"
cd "$scratch/set"
awk -v FILES=100 -v LINES=10204 -f "$root/bench/make_records.awk"
echo "Input: $(cat ./*.AQD | wc -c) bytes in 100 files"

# Runs the window once in the current directory; prints its "figures:" line.
window_figures() {
  "$window" 2>&1 | grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR | tee "$scratch/window.log" |
    awk '/^figures:/ { print $2, $3, $4, $5 }'
  grep -q '^figures:' "$scratch/window.log" || { cat "$scratch/window.log" >&2; exit 1; }
}

t_convert="" t_window=""
for ((round = 1; round <= rounds; round++)); do
  rm -f output.txt
  sync
  start=$EPOCHREALTIME
  "$convert" "$scratch/set" >/dev/null || [ $? -eq 1 ]
  end=$EPOCHREALTIME
  t_convert+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
  rm -f output.txt
  sync
  read -r seconds rows start_kb peak_kb < <(window_figures)
  t_window+=" $seconds"
done
echo "Output: $rows result lines, $(wc -c <output.txt) bytes"
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
m_convert=$(median "$t_convert")
m_window=$(median "$t_window")
printf 'brisolt-convert, whole process (s): median %.4f (%s )\n' "$m_convert" "$t_convert"
printf 'window Convert, click until drawn (s): median %.4f (%s )\n' "$m_window" "$t_window"
grep -e '^results pane' -e '^result lines' "$scratch/window.log"
awk -v a="$m_window" -v b="$m_convert" 'BEGIN { r = a / b
  printf "window Convert of 1,000,000 result lines, click until drawn / brisolt-convert: %.2f x  (target: at most 1.2 x)  %s\n",
    r, r <= 1.2 ? "met" : "NOT MET" }'
/usr/bin/time -f "brisolt-convert peak memory: %M kB" "$convert" "$scratch/set" >/dev/null || true

if [ "$large" != 1 ]; then
  echo "window peak memory on 3 GB of input: not measured (run with --large or BENCH_LARGE=1)"
  exit 0
fi
# About 3 GB: each file 43 times over; its first line stays the first, the rest are records.
mkdir "$scratch/large"
for file in *.AQD; do
  for _ in $(seq 43); do cat "$file"; done >"$scratch/large/$file"
done
rm -f ./*.AQD output.txt
cd "$scratch/large"
sync
echo "Large input: $(cat ./*.AQD | wc -c) bytes in 100 files"
read -r seconds rows start_kb peak_kb < <(window_figures)
echo "Large output: $rows result lines, $(wc -c <output.txt) bytes, written to a regular file in $seconds s"
awk -v s="$start_kb" -v p="$peak_kb" -v n="$rows" 'BEGIN { per = (p - s) * 1024 / n
  printf "window peak memory above its start, 3 GB of input: %.0f kB, %.2f bytes a result line  (target: at most 1 byte a result line)  %s\n",
    p - s, per, per <= 1 ? "met" : "NOT MET" }'
