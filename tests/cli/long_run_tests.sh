#!/usr/bin/env bash
# brisolt-convert on a set of a few hundred MB: interrupted by a signal, and its progress
# line. long_run_tests.sh CASE BRISOLT_CONVERT [PASSTHROUGH_FS]
set -u
case_name=$1
convert=$2
fuse_fs=${3:-}

source "$(dirname "$0")/../check.sh"

# FILES files of 4 MB (75: 310 MB): one file of record lines, copied under names its first
# record fits.
make_set() {
  mkdir "$work/set"
  local line='"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A'
  printf '%s\r\n' "$line" "$line" "$line" "$line" "$line" "$line" "$line" "$line" >"$work/one"
  for _ in $(seq 13); do cat "$work/one" "$work/one" >"$work/two" && mv "$work/two" "$work/one"; done
  for i in $(seq -w 1 "$1"); do cp "$work/one" "$work/set/AB$i.AQD"; done
  rm "$work/one"
}

# Signals sent mid-run: the run is held in its 40th file on a FUSE mount until the signal is
# in. It is sent to the reading thread itself, which takes it as its read returns, before it
# reads on; a signal for the process may land on another thread a moment later. Last, SIGINT
# while the finished output is synced: the run is let through its 40th file and held at the
# sync instead, and still ends by the signal with the earlier output.
interrupted() {
  if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] || [ -z "$fuse_fs" ]; then
    echo "interrupted: skipped (needs root, /dev/fuse and the FUSE passthrough to hold the run)"
    return
  fi
  make_set 75
  mkfifo "$work/gate"
  mkdir "$work/mount"
  # The sync gate is there for the last round only: a gate that is not there holds nothing.
  "$fuse_fs" --hold AB40.AQD "$work/gate" --hold-sync "$work/sync_gate" "$work/set" "$work/mount" || {
    check "mount the FUSE passthrough" 0 $?
    return
  }
  trap 'fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"; rm -rf "$work"' EXIT
  printf 'earlier output\r\n' >"$work/earlier"
  local row signal expected moment
  for row in "INT 130 read" "TERM 143 read" "HUP 129 read" "INT 130 sync"; do
    read -r signal expected moment <<<"$row"
    [ "$moment" = sync ] && mkfifo "$work/sync_gate"
    cp "$work/earlier" "$work/set/output.txt"
    local listing
    listing=$(ls -A "$work/set")
    "$convert" --no-progress "$work/mount" >"$work/stdout" 2>"$work/stderr" &
    local pid=$!
    exec 3>"$work/gate"  # returns once the run is held
    if [ "$moment" = sync ]; then
      exec 3>&-
      exec 3>"$work/sync_gate"
    fi
    signal_thread "$pid" "SIG$signal"
    exec 3>&-
    wait "$pid"
    local status=$? at="SIG$signal at the $moment"
    check "$at: status" "$expected" "$status"
    check "$at: stderr" "brisolt-convert: Interrupted" "$(cat "$work/stderr")"
    check "$at: stdout" '75 ".aqd" files' "$(cat "$work/stdout")"
    cmp -s "$work/earlier" "$work/set/output.txt" || check "$at: earlier output" same changed
    check "$at: nothing left" "$listing" "$(ls -A "$work/set")"
  done
  rm -f "$work/sync_gate"
}

# Filled in place (as nobody, in a folder only root may write), the output is copied over the
# earlier one at the very end; two Ctrl+C at any moment must leave either the earlier output
# with status 130, or the new one whole with the run's own status.
interrupted_while_filled_in_place() {
  if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    echo "interrupted_while_filled_in_place: skipped (needs root and setpriv)"
    return
  fi
  make_set 40
  chmod 755 "$work" "$work/set"
  # The results wait in $TMPDIR, which nobody may not write wherever this runs.
  mkdir -m 1777 "$work/tmp"
  local -x TMPDIR=$work/tmp
  "$convert" -o "$work/new" "$work/set" >/dev/null
  printf 'earlier output\r\n' >"$work/earlier"
  local start end span delay status earlier_kept=0 new_whole=0
  start=$(date +%s%N)
  "$convert" -o "$work/timing" "$work/set" >/dev/null
  end=$(date +%s%N)
  span=$(( (end - start) * 3 / 2 / 1000 ))  # microseconds, half again the run's time
  for round in $(seq 12); do
    cp "$work/earlier" "$work/set/output.txt"
    chown nobody "$work/set/output.txt"
    local listing
    listing=$(ls -A "$work/set")
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" --no-progress "$work/set" \
      >/dev/null 2>&1 &
    local pid=$!
    delay=$(( span * round / 12 ))
    sleep "$(printf '0.%06d' "$delay")"
    kill -INT "$pid" 2>/dev/null
    sleep 0.01
    kill -INT "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    if [ $status -eq 130 ]; then
      cmp -s "$work/earlier" "$work/set/output.txt" && earlier_kept=$((earlier_kept + 1)) ||
        check "round $round: status 130 with the earlier output" same changed
    else
      check "round $round: status" 0 "$status"
      cmp -s "$work/new" "$work/set/output.txt" && new_whole=$((new_whole + 1)) ||
        check "round $round: the new output whole" same changed
    fi
    check "round $round: nothing left" "$listing" "$(ls -A "$work/set")"
  done
  echo "12 rounds: $earlier_kept earlier outputs kept, $new_whole new outputs whole"
}

# A smaller set: the line is shown from the start with --progress, and the sanitizer builds
# run this case too.
progress_line() {
  make_set 8
  "$convert" --progress "$work/set" >"$work/stdout" 2>"$work/stderr"
  check "--progress: status" 0 "$?"
  check "--progress: stdout" $'8 ".aqd" files\nNo errors found' "$(cat "$work/stdout")"
  # Each rewrite starts and ends at the line's start, padded over a longer line before; the
  # last one erases it.
  local err segment line erased
  line='^[0-9]+/8 files, [0-9.]+/33.0 MB(, [0-9.]+ MB/s, [0-9]+ s left)? *$'
  erased=$'\r +\r$'
  err=$(cat "$work/stderr")
  check "--progress: the first line" $'\r0/8 files, 0.0/33.0 MB\r' "${err:0:24}"
  [[ $err =~ $erased ]] || check "--progress: erased at the end" "spaces" "$err"
  IFS=$'\r' read -r -d '' -a segments < <(printf '%s' "$err")
  for segment in "${segments[@]}"; do
    [[ -z ${segment// /} || $segment =~ $line ]] || check "--progress: a line" "N/8 files, ..." "$segment"
  done
  "$convert" "$work/set" >/dev/null 2>"$work/stderr"
  check "no terminal: no line" "" "$(cat "$work/stderr")"
  check "--no-progress: no line" "" "$("$convert" --no-progress "$work/set" 2>&1 >/dev/null)"
}

"$case_name"
if [ "$failures" -eq 0 ]; then echo "$case_name: passed"; else exit 1; fi
