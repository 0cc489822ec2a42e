#!/usr/bin/env bash
# The peak memory of brisolt.exe under wine (on Xvfb with openbox) over one Convert of FILES
# files of a million record lines each (hard links of one file, about 45 MB of results each),
# with the results pane shown and scrolled to its end afterwards: the peak resident size of the
# process (VmHWM) against its size before the run, per result line.
# Usage: bench/win32_window_memory.sh BRISOLT_EXE [FILES]   (default 75 files, about 3 GB)
set -u
window_exe=$(realpath "$1")
files=${2:-75}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/check.sh"
source "$root/tests/ui/win32/wine_window_session.sh"
patience=3600  # a run of gigabytes under wine

mkdir "$work/data"
(cd "$work/data" && mawk -v FILES=1 -v LINES=1000000 -f "$root/bench/make_records.awk")
for i in $(seq 1 $((files - 1))); do
  ln "$work/data/AA0000.AQD" "$work/data/$(printf 'AA%04d.AQD' "$i")"
done
echo "Input: $files files of $(stat -c %s "$work/data/AA0000.AQD") bytes"

# The process of the program itself, not the wine launcher's.
program_pid() {  # the one started here: its dump file is this session's
  local p
  for p in $(pgrep -x brisolt.exe); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null |
      grep -qxF "BRISOLT_DUMP_CONTROLS=$BRISOLT_DUMP_CONTROLS" && { echo "$p"; return; }
  done
}
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

start_window "$work/data" "$(winepath -w "$work/data")"
wait_for 'Button1 enabled: yes'
pid=$(program_pid)
before=$(status_kb "$pid" VmRSS)
keys Return  # Convert has the focus once the listing enables it
start=$SECONDS
wait_for "Label1: No errors found"
seconds=$((SECONDS - start))
after_run=$(status_kb "$pid" VmHWM)
# The pane shown and scrolled to the last line, then the first: rows read where they are.
keys Tab Tab Tab Tab space
wait_for "Memo2 visible: yes"
for _ in 1 2 3 4 5 6 7 8; do
  [ "$(field Focus)" = Memo2 ] && break
  keys Tab
  shown=$(dump)
done
keys ctrl+End ctrl+Home
shown=$(dump)
rows=$(field 'Memo2 rows')
output=$(stat -c %s "$work/data/output.txt")
peak=$(status_kb "$pid" VmHWM)
rss=$(status_kb "$pid" VmRSS)
echo "Output: $output bytes, $rows result lines, converted in $seconds s"
echo "First row shown: $(field Memo2 | head -1); the output's first line: $(head -1 "$work/data/output.txt" | tr -d '\r')"
echo "Resident before the run: $before kB; peak after the run: $after_run kB;" \
  "peak with the pane shown: $peak kB; resident now: $rss kB"
awk -v b="$before" -v p="$peak" -v n="$rows" \
  'BEGIN { printf "Peak above the start: %.3f bytes a result line\n", (p - b) * 1024 / n }'
