#!/usr/bin/env bash
# Times Convert in the Brisolt window with 1,000,000 result lines (100 files of 10,204
# record lines) against brisolt-convert on the same files, and measures the peak memory of
# both. Uses the display if there is one, else a virtual X server (xvfb-run).
# Usage: bench/ui_convert.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" xvfb xauth time
build=$(cd "${1:-$root/build}" && pwd)
window=$build/ui/ui_convert_bench
convert=$build/brisolt-convert
for program in "$window" "$convert"; do
  [ -x "$program" ] || { echo "build $program first" >&2; exit 1; }
done
export LC_ALL=C.UTF-8

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-ui-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
awk -v FILES=100 -v LINES=10204 -f "$root/bench/make_records.awk"
echo "Input: $(cat ./*.AQD | wc -c) bytes in 100 files"

# Best wall time of three runs of brisolt-convert, in seconds.
best=""
for _ in 1 2 3; do
  start=$(date +%s%N)
  "$convert" "$scratch" >/dev/null || [ $? -eq 1 ]
  end=$(date +%s%N)
  t=$(( end - start ))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
results=$(wc -c < output.txt)
echo "Output: $(wc -l < output.txt) result lines, $results bytes"
awk -v ns="$best" 'BEGIN { printf "brisolt-convert, whole run (best of 3): %.3f s\n", ns / 1e9 }'
/usr/bin/time -f "brisolt-convert peak memory: %M kB" "$convert" "$scratch" >/dev/null || true

run_window() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
"$window" library
for run in 1 2 3; do
  echo "== window, run $run =="
  run_window /usr/bin/time -f "window process peak memory (time -v): %M kB" "$window" 2>&1 |
    grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR
done
echo "Results' size: $results bytes; the window's bound: 3 x results + memory at start"
