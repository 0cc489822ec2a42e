#!/usr/bin/env bash
# Times brisolt-convert against cat and the same reshaping in mawk and gawk, on about
# 1,000,000 record lines (70 MB) in 100 files, and measures its peak memory there and on a
# set four times larger. Usage: bench/run.sh [BRISOLT_CONVERT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" mawk gawk time
convert=${1:-$root/build/brisolt-convert}
[ -x "$convert" ] || { echo "build brisolt-convert first (scripts/build.sh)" >&2; exit 1; }
export LC_ALL=C

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/set1" "$scratch/set4"
(cd "$scratch/set1" && mawk -v FILES=100 -v LINES=10000 -f "$root/bench/make_records.awk")
(cd "$scratch/set4" && mawk -v FILES=100 -v LINES=40000 -f "$root/bench/make_records.awk")
sync  # let the new files reach the disk before anything is timed
bytes=$(cat "$scratch"/set1/*.AQD | wc -c)
lines=$(cat "$scratch"/set1/*.AQD | tr -cd '\r' | wc -c)
echo "Input: $lines record lines, $bytes bytes in 100 files"

# Best wall time of three runs, in seconds. Each run writes a new output file: removing the
# one before is not part of any tool's work. With an empty output name the file is kept.
best_of_three() {
  local output=$1 best="" start end t
  shift
  for _ in 1 2 3; do
    [ -n "$output" ] && rm -f "$output"
    sync
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    t=$(( end - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

cd "$scratch/set1"
files=(*.AQD)
t_brisolt=$(best_of_three "$scratch/brisolt.out" "$convert" -o "$scratch/brisolt.out" "$scratch/set1")
t_replace=$(best_of_three "" "$convert" -o "$scratch/brisolt.out" "$scratch/set1")
t_cat=$(best_of_three "$scratch/cat.out" sh -c 'cat "$@" > "$0"' "$scratch/cat.out" "${files[@]}")
t_mawk=$(best_of_three "$scratch/mawk.out" sh -c 'mawk -f "$1" "$@" > "$0"' "$scratch/mawk.out" "$root/bench/reshape.awk" "${files[@]}")
t_gawk=$(best_of_three "$scratch/gawk.out" sh -c 'gawk -f "$1" "$@" > "$0"' "$scratch/gawk.out" "$root/bench/reshape.awk" "${files[@]}")

cmp -s "$scratch/brisolt.out" "$scratch/mawk.out" || { echo "mawk's output differs from brisolt-convert's" >&2; exit 1; }
cmp -s "$scratch/brisolt.out" "$scratch/gawk.out" || { echo "gawk's output differs from brisolt-convert's" >&2; exit 1; }
echo "Outputs of brisolt-convert, mawk and gawk are identical ($(wc -l < "$scratch/brisolt.out") result lines)"

rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%8.1f MB/s", b / 1e6 / t }'; }
printf '%-16s %7ss  %s\n' brisolt-convert "$t_brisolt" "$(rate "$t_brisolt")" \
  cat "$t_cat" "$(rate "$t_cat")" mawk "$t_mawk" "$(rate "$t_mawk")" gawk "$t_gawk" "$(rate "$t_gawk")"
awk -v a="$t_mawk" -v b="$t_brisolt" 'BEGIN { printf "brisolt-convert / mawk throughput: %.1f x (target: at least 8 x)\n", a / b }'
printf 'brisolt-convert replacing an earlier output, which it first syncs to disk: %ss  %s\n' \
  "$t_replace" "$(rate "$t_replace")"

peak_kb() {
  /usr/bin/time -v "$convert" -o "$scratch/peak.out" "$1" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
m1=$(peak_kb "$scratch/set1")
m4=$(peak_kb "$scratch/set4")
awk -v a="$m1" -v b="$m4" 'BEGIN {
  printf "brisolt-convert peak memory: %.1f MB on the set, %.1f MB on the set four times larger (%+.1f MB)\n",
    a / 1024, b / 1024, (b - a) / 1024
  print "targets: under 32 MB, and no more than 4 MB larger on the larger set" }'
