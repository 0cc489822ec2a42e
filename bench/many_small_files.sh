#!/usr/bin/env bash
# Times brisolt-convert.exe under wine on many tiny files against open_read_loop.exe, the
# least a run over them asks of Windows (one listing; one open, read and close a file), and
# prints both times and their ratio, with its target. The two take turns round by round; the figures are
# medians over the rounds. Each run of brisolt-convert.exe writes an output that did not exist.
# Usage: bench/many_small_files.sh [BUILD_WINDOWS_DIR]   (default: build-windows)
#   BENCH_FILES: how many files (default 20000); BENCH_ROUNDS: rounds (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --check mawk wine
build=$(cd "${1:-$root/build-windows}" && pwd)
for program in "$build/brisolt-convert.exe" "$build/bench/open_read_loop.exe"; do
  [ -f "$program" ] || { echo "build $program first (scripts/build-windows.sh)" >&2; exit 1; }
done
files=${BENCH_FILES:-20000}
rounds=${BENCH_ROUNDS:-3}
export LC_ALL=C

# The prefix of the Windows tests, and a server that outlives each run by a few seconds, so
# that no run pays for starting it.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
wineserver -p5 2>/dev/null || true  # or one runs already
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-small-files.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/in" "$scratch/out"
(cd "$scratch/in" && mawk -v FILES="$files" -v LINES=2 -f "$root/bench/make_records.awk")
sync
folder=$(winepath -w "$scratch/in")
echo "Input: $(cat "$scratch/in"/* | wc -c) bytes in $files files"

milliseconds() {  # milliseconds COMMAND...: the wall time of one run, its output kept aside
  local start end
  start=$(date +%s%N)
  "$@" </dev/null >"$scratch/printed" 2>&1 || { cat "$scratch/printed" >&2; return 1; }
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 ))"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

loop_times=()
convert_times=()
for round in $(seq 1 "$rounds"); do
  loop_times+=("$(milliseconds wine "$build/bench/open_read_loop.exe" "$folder")")
  grep -q "^$files files" "$scratch/printed" || { cat "$scratch/printed" >&2; exit 1; }
  rm -f "$scratch/out/output.txt"
  convert_times+=("$(milliseconds wine "$build/brisolt-convert.exe" --no-progress \
    -o "$(winepath -w "$scratch/out")\\output.txt" "$folder")")
done
loop=$(median "${loop_times[@]}")
convert=$(median "${convert_times[@]}")
awk -v loop="$loop" -v convert="$convert" -v files="$files" -v rounds="$rounds" 'BEGIN {
  printf "open_read_loop.exe:  %.2f s  (median of %d rounds)\n", loop / 1000, rounds
  printf "brisolt-convert.exe: %.2f s  (%.0f us a file)\n", convert / 1000, convert * 1000 / files
  ratio = convert / loop
  printf "brisolt-convert.exe / open_read_loop.exe: %.2f x (target: at most 1.3 x): %s\n", \
    ratio, ratio <= 1.3 ? "met" : "NOT MET"
}'
