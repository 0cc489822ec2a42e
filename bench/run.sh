#!/usr/bin/env bash
# Times brisolt-convert against cat, dd and the same reshaping in mawk on about 1,000,000
# record lines (70 MB) in 100 files, with its worker thread and without it, on a quiet
# machine and with one core kept busy by a loop that the bench starts and ends, and
# measures its peak memory there and on a set four times larger. Every tool runs as a whole process; the tools take turns round by round and
# the figures are medians over the rounds. Each run writes a file that did not exist before
# (but for the replacing case), after the disk has taken in everything written until then,
# so that no tool pays for another's write-back.
# Then, where the window's bench is built beside BRISOLT_CONVERT, the window's two figures
# from bench/ui_convert.sh --large (BENCH_WINDOW=0 leaves them out).
# Usage: bench/run.sh [BRISOLT_CONVERT]   (rounds: BENCH_ROUNDS, default 7, at least 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --check mawk gawk time
convert=${1:-$root/build/brisolt-convert}
[ -x "$convert" ] || { echo "build brisolt-convert first (scripts/build.sh)" >&2; exit 1; }
convert=$(realpath "$convert")  # the bench runs it from its scratch folder
rounds=${BENCH_ROUNDS:-7}
[ "$rounds" -ge 7 ] || { echo "BENCH_ROUNDS must be at least 7" >&2; exit 1; }
export LC_ALL=C

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/set1" "$scratch/set4" "$scratch/out"
(cd "$scratch/set1" && mawk -v FILES=100 -v LINES=10000 -f "$root/bench/make_records.awk")
(cd "$scratch/set4" && mawk -v FILES=100 -v LINES=40000 -f "$root/bench/make_records.awk")
cd "$scratch/set1"
files=(*.AQD)
bytes=$(cat "${files[@]}" | wc -c)
lines=$(cat "${files[@]}" | tr -cd '\r' | wc -c)
echo "Input: $lines record lines, $bytes bytes in ${#files[@]} files"

# The reference outputs, checked against each other before anything is timed.
"$convert" -o "$scratch/reference.out" "$scratch/set1" >/dev/null
mawk -f "$root/bench/reshape.awk" "${files[@]}" >"$scratch/mawk.out"
gawk -f "$root/bench/reshape.awk" "${files[@]}" >"$scratch/gawk.out"
cmp -s "$scratch/reference.out" "$scratch/mawk.out" || { echo "mawk's output differs from brisolt-convert's" >&2; exit 1; }
cmp -s "$scratch/reference.out" "$scratch/gawk.out" || { echo "gawk's output differs from brisolt-convert's" >&2; exit 1; }
out_bytes=$(wc -c <"$scratch/reference.out")
echo "Outputs of brisolt-convert, mawk and gawk are identical ($(wc -l <"$scratch/reference.out") result lines, $out_bytes bytes)"
rm -f "$scratch/mawk.out" "$scratch/gawk.out"
cp "$scratch/reference.out" "$scratch/replaced.out"

# Each tool through the same small shell, so that they all pay the same start-up. Each run
# of brisolt-convert adds a line to its report: the threads it used and who did the batches.
run_brisolt() {
  BRISOLT_PIPELINE_REPORT="$scratch/report.$tool" \
    sh -c 'exec "$1" -o "$2" "$3" >/dev/null' sh "$convert" "$1" "$scratch/set1"
}
# The same with the reshaping on the reading thread, to show what the worker thread brings.
run_onethread() { BRISOLT_PIPELINE=0 run_brisolt "$1"; }
run_cat() { sh -c 'out=$1; shift; exec cat "$@" >"$out"' sh "$1" "${files[@]}"; }
run_mawk() { sh -c 'out=$1; shift; exec mawk -f "$@" >"$out"' sh "$1" "$root/bench/reshape.awk" "${files[@]}"; }
run_dd() { sh -c 'exec dd if="$1" of="$2" bs=1M conv=fsync status=none' sh "$scratch/reference.out" "$1"; }
# The replacing run writes over the output that the round before left, which is already on
# the disk like every file here once the sync before a run is done.
run_replace() {
  BRISOLT_PIPELINE_REPORT="$scratch/report.$tool" \
    sh -c 'exec "$1" -o "$2" "$3" >/dev/null' sh "$convert" "$scratch/replaced.out" "$scratch/set1"
}
# The two runs again while a loop keeps one core busy, as other programs would.
run_busy() { run_brisolt "$1"; }
run_busyonethread() { run_onethread "$1"; }
tools=(brisolt cat mawk replace dd onethread busy busyonethread)
busy_loop=""
start_busy_loop() {
  sh -c 'while :; do :; done' &
  busy_loop=$!
  sleep 0.2  # until the scheduler has given it a core of its own
}
stop_busy_loop() {
  [ -z "$busy_loop" ] || { kill "$busy_loop"; wait "$busy_loop" 2>/dev/null || true; }
  busy_loop=""
}
trap 'stop_busy_loop; rm -rf "$scratch"' EXIT

declare -A times
for ((round = 1; round <= rounds; round++)); do
  for tool in "${tools[@]}"; do
    rm -f "$scratch/out/"*
    sync
    [[ $tool != busy ]] || start_busy_loop
    output="$scratch/out/$tool.$round"
    start=$EPOCHREALTIME
    "run_$tool" "$output"
    end=$EPOCHREALTIME
    [[ $tool != busyonethread ]] || stop_busy_loop
    times[$tool]+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
    if [[ $tool == brisolt || $tool == onethread || $tool == busy* ]] && ! cmp -s "$scratch/reference.out" "$output"; then
      echo "brisolt-convert's output differs from its first" >&2
      exit 1
    fi
  done
  cmp -s "$scratch/reference.out" "$scratch/replaced.out" || { echo "the replaced output differs" >&2; exit 1; }
done
rm -f "$scratch/out/"*

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "Seconds per run, $rounds rounds, tools in turn (median, then every round):"
declare -A med
label() {
  case $1 in
    brisolt) echo "brisolt-convert, new output" ;;
    cat) echo "cat *.AQD > new file" ;;
    mawk) echo "mawk reshape.awk > new file" ;;
    replace) echo "brisolt-convert, replacing" ;;
    dd) echo "dd conv=fsync of $out_bytes bytes" ;;
    onethread) echo "brisolt-convert, one thread" ;;
    busy) echo "new output, one core busy" ;;
    busyonethread) echo "one thread, one core busy" ;;
  esac
}
for tool in "${tools[@]}"; do
  med[$tool]=$(median "${times[$tool]}")
  printf '  %-32s %7.4f  (%s )\n' "$(label "$tool")" "${med[$tool]}" "${times[$tool]}"
done

figure() {  # text, numerator, denominator, target text, comparison (le or ge), limit
  awk -v text="$1" -v a="$2" -v b="$3" -v target="$4" -v how="$5" -v limit="$6" 'BEGIN {
    r = a / b; ok = (how == "le") ? r <= limit : r >= limit
    printf "%-58s %6.2f x  (target: %s)  %s\n", text, r, target, ok ? "met" : "NOT MET" }'
}
larger() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b) ? a : b }'; }
figure "brisolt-convert new output / cat into a new file" "${med[brisolt]}" "${med[cat]}" "at most 1.5 x" le 1.5
figure "replacing / larger of new output and dd conv=fsync" "${med[replace]}" \
  "$(larger "${med[brisolt]}" "${med[dd]}")" "at most 1.15 x" le 1.15
figure "mawk (bench/reshape.awk) / brisolt-convert, new output" "${med[mawk]}" "${med[brisolt]}" "at least 22 x" ge 22
figure "new output with the worker / one thread" "${med[brisolt]}" "${med[onethread]}" "at most 1.03 x" le 1.03
figure "the same, one core busy" "${med[busy]}" "${med[busyonethread]}" "at most 1.03 x" le 1.03
awk -v b="$bytes" -v t="${med[brisolt]}" 'BEGIN { printf "brisolt-convert throughput: %.1f MB/s of input\n", b / 1e6 / t }'
echo "Threads of each run, batches the reading thread reshaped itself, its waits for the worker:"
for tool in brisolt replace onethread busy busyonethread; do
  awk -v name="$(label "$tool")" '{ gsub(/,/, ""); t = t " " $2; r = r " " $12; w = w " " $16 }
    END { printf "  %-32s threads:%s  batches:%s  waits:%s\n", name, t, r, w }' "$scratch/report.$tool"
done

peak_kb() {
  /usr/bin/time -v "$convert" -o "$scratch/out/peak.out" "$1" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
m1=$(peak_kb "$scratch/set1")
m4=$(peak_kb "$scratch/set4")
awk -v a="$m1" -v b="$m4" 'BEGIN {
  ok = a / 1024 < 32 && b / 1024 < 32 && (b - a) / 1024 <= 4
  printf "brisolt-convert peak memory: %.1f MB on 1,000,000 lines, %.1f MB on 4,000,000 lines (%+.1f MB)  (target: under 32 MB, at most 4 MB more)  %s\n",
    a / 1024, b / 1024, (b - a) / 1024, ok ? "met" : "NOT MET" }'

build=$(dirname "$convert")
if [ "${BENCH_WINDOW:-1}" = 0 ]; then
  echo "The window's figures: left out (BENCH_WINDOW=0)"
elif [ -x "$build/bench/ui_convert_bench" ]; then
  # Its rounds are its own (11 unless BENCH_ROUNDS says): a window run swings more than a
  # converter's: with 7 rounds the ratio of their medians came out 1.25 x and 1.37 x here,
  # with 15 rounds 1.01 x.
  echo "The window's figures (bench/ui_convert.sh --large):"
  bash "$root/bench/ui_convert.sh" --large "$build" >"$scratch/window.txt" 2>&1 ||
    { cat "$scratch/window.txt" >&2; exit 1; }
  grep -e '^brisolt-convert, whole' -e '^window Convert' -e '^results pane' -e '^window peak memory' "$scratch/window.txt"
else
  echo "The window's figures: not measured ($build/bench/ui_convert_bench is not built)"
fi
