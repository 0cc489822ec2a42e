#!/usr/bin/env bash
# Kills brisolt-convert (SIGKILL) at random moments of runs over about 200 MB that replace an
# earlier output. After each kill the earlier output must be whole or the new one complete,
# and the folder must hold nothing else. Prints its figures; fails on any other outcome.
# Usage: kill_test.sh BRISOLT_CONVERT SOURCE_DIR [SECONDS]
set -euo pipefail
convert=$1
root=$(cd "$2" && pwd)
seconds=${3:-45}

work=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/d"
(cd "$work/d" && awk -v FILES=100 -v LINES=29000 -f "$root/bench/make_records.awk")
inputs=$(cd "$work/d" && ls -A | tr '\n' ' ')
echo "kill test: $(cat "$work/d"/*.AQD | wc -c) bytes in 100 files"

head -c 3000000 /dev/urandom >"$work/old"
old_sum=$(md5sum <"$work/old")
"$convert" "$work/d" >/dev/null
# Timed as the runs below go, replacing an earlier output (which is synced first): the
# slowest of three.
run_ms=0
for _ in 1 2 3; do
  cp "$work/old" "$work/d/output.txt"
  start=$(date +%s%N)
  "$convert" "$work/d" >/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$ms" -gt "$run_ms" ] && run_ms=$ms
done
new_sum=$(md5sum <"$work/d/output.txt")

kills=0 old_intact=0 new_complete=0 files_left=0 broken=0
end=$(( $(date +%s) + seconds ))
while [ "$(date +%s)" -lt "$end" ]; do
  cp "$work/old" "$work/d/output.txt"
  "$convert" "$work/d" >/dev/null 2>&1 &
  pid=$!
  # Anywhere from the start to past the end of a run, which is slower while the disk still
  # takes the last run's bytes.
  sleep "$(awk -v r="$RANDOM" -v ms="$run_ms" 'BEGIN { printf "%.3f", r / 32767 * ms * 1.5 / 1000 }')"
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  kills=$((kills + 1))
  sum=$(md5sum <"$work/d/output.txt")
  if [ "$sum" = "$old_sum" ]; then
    old_intact=$((old_intact + 1))
  elif [ "$sum" = "$new_sum" ]; then
    new_complete=$((new_complete + 1))
  else
    broken=$((broken + 1))
  fi
  listing=$(cd "$work/d" && ls -A | tr '\n' ' ')
  if [ "$listing" != "${inputs}output.txt " ]; then
    files_left=$((files_left + 1))
    echo "left after kill $kills: $(cd "$work/d" && ls -A | grep -v '\.AQD$' | tr '\n' ' ')"
    (cd "$work/d" && ls -A | grep -v -e '\.AQD$' -e '^output\.txt$' | xargs -r rm -f --)
  fi
done
echo "kill test: one run takes $run_ms ms; kills: $kills, old intact: $old_intact," \
  "new complete: $new_complete, neither: $broken, files left: $files_left"
[ "$broken" -eq 0 ] && [ "$files_left" -eq 0 ] && [ "$kills" -gt 0 ]
