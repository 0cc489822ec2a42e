#!/usr/bin/env bash
# Long runs on a set of about 280 MB (62 files): the library's Convert with and without an
# observer, how soon brisolt-convert stops on SIGINT, and in the window (on Xvfb under
# openbox) the longest wait for a repaint during Convert and how soon Cancel stops a run.
# Usage: bench/long_run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --check mawk xvfb openbox x11-utils
build=$(cd "${1:-$root/build}" && pwd)
for program in "$build/bench/observer_bench" "$build/bench/ui_long_run_bench" "$build/brisolt-convert"; do
  [ -x "$program" ] || { echo "build $program first (scripts/build.sh)" >&2; exit 1; }
done
export LC_ALL=C

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-long-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mawk -v FILES=1 -v LINES=65000 -f "$root/bench/make_records.awk"
for i in $(seq 1 61); do cp AA0000.AQD "$(printf 'AA%04d.AQD' "$i")"; done
sync
echo "Input: $(cat ./*.AQD | wc -c) bytes in $(ls ./*.AQD | wc -l) files"

echo "== the library =="
"$build/bench/observer_bench" 15

echo "== brisolt-convert =="
best=""
for _ in 1 2 3; do
  start=$(date +%s%N)
  "$build/brisolt-convert" --no-progress . >/dev/null
  t=$(( $(date +%s%N) - start ))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
awk -v ns="$best" 'BEGIN { printf "whole run (best of 3): %.3f s\n", ns / 1e9 }'
longest=0
for i in 1 2 3 4 5; do
  printf 'earlier\r\n' >output.txt
  "$build/brisolt-convert" --no-progress . >/dev/null 2>&1 &
  pid=$!
  # Mid-run: once it has read 30 MB.
  until [ "$(awk '/^rchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0)" -gt 30000000 ]; do
    sleep 0.005
  done
  sleep "0.0$i"
  start=$(date +%s%N)
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  t=$(( ($(date +%s%N) - start) / 1000 ))
  [ "$status" -eq 130 ] || { echo "status $status after SIGINT" >&2; exit 1; }
  [ "$(cat output.txt)" = $'earlier\r' ] || { echo "the earlier output changed" >&2; exit 1; }
  [ "$t" -gt "$longest" ] && longest=$t
done
awk -v us="$longest" 'BEGIN { printf "SIGINT until the process has ended (5 runs, status 130, earlier output kept): longest %.1f ms\n", us / 1e3 }'
rm -f output.txt

echo "== the window (Xvfb, openbox) =="
bash "$root/tests/ui/openbox_session.sh" "$build/bench/ui_long_run_bench" 5 2>&1 |
  grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR
