#!/usr/bin/env bash
# Peak memory of brisolt-convert on one line of 1 GB, and the draw time of the window's
# results pane on pages of 20 MB lines.
# Usage: bench/long_line.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --check time
build=$(cd "${1:-$root/build}" && pwd)
convert=$build/brisolt-convert
[ -x "$convert" ] || { echo "build $convert first" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-long-line.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/d"
# The record's field 10 is the gigabyte, so the result line is about as long as the line.
{ printf '"ab",2,3,"4",5,6,7,8,9,'; head -c 1000000000 /dev/zero | tr '\0' 'x'; printf '\r\n'; } \
  >"$scratch/d/ab.aqd"
echo "Input: one line of $(stat -c %s "$scratch/d/ab.aqd") bytes"

/usr/bin/time -f '%M' -o "$scratch/peak" "$convert" "$scratch/d" >/dev/null
peak_kb=$(cat "$scratch/peak")
echo "brisolt-convert peak memory on the 1 GB line: $((peak_kb / 1024)) MB (target: under 1300 MB)"
expected=$({ printf 'AB,D,4,7,8,9,3,'; head -c 1000000000 /dev/zero | tr '\0' 'X'; printf '\r\n'; } | md5sum)
if [ "$expected" = "$(md5sum <"$scratch/d/output.txt")" ]; then
  echo "output: the expected result line"
else
  echo "output: WRONG" && exit 1
fi

pane=$build/bench/results_pane_bench
if [ -x "$pane" ]; then
  QT_QPA_PLATFORM=offscreen "$pane" 20 2>/dev/null
fi
