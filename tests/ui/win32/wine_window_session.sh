# Sourced by the window's tests: a display of its own (Xvfb with openbox) and a wine session
# begun on it, with the helpers that drive brisolt.exe from the keyboard and read back what
# it shows through F12, which writes the controls' texts to BRISOLT_DUMP_CONTROLS.
# Needs window_exe set, and check.sh sourced; BRISOLT_TEST_SCREEN sets the screen (1024x768x24),
# and dpi, where set, the prefix's DPI for the session (set back to 96 at the end).
caption="Velnox Brisolt ver. 1.05 beta"
# What the tests wait for comes however slow the machine is; only a display, window manager
# or window that never comes or never answers runs into this limit, in seconds.
patience=600
pids=()
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
}
cleanup() {
  [ -n "${dpi:-}" ] && set_dpi 96
  wineserver -k 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Ending the wine session that holds the setting saves it.
[ -n "${dpi:-}" ] && set_dpi "$dpi"
# Wine takes the display of a session from its first process: the window needs a session of
# its own, begun on this display.
wineserver -k 2>/dev/null
wineserver -w

# A display of its own; Xvfb picks a free number.
Xvfb -displayfd 3 -screen 0 "${BRISOLT_TEST_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq $((patience * 10))); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
# Without a window manager wine's window is never activated and takes no keys.
window_manager=
for _ in 1 2 3; do
  openbox >>"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq $((patience * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && window_manager=yes
    [ -n "$window_manager" ] && break 2
    kill -0 "${pids[-1]}" 2>/dev/null || break  # it ended: start it again
    sleep 0.1
  done
done
if [ -z "$window_manager" ]; then
  echo "FAIL: openbox did not start on $DISPLAY"
  cat "$work/openbox.log"
  exit 1
fi

export BRISOLT_DUMP_CONTROLS
BRISOLT_DUMP_CONTROLS=$(winepath -w "$work/dump.txt")

# window_named CAPTION: the first window with that caption, waited for; empty if none came.
window_named() {
  local id
  for _ in $(seq $((patience * 5))); do
    id=$(xdotool search --name "^$1\$" | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
}

# launch_window DIR [ARGUMENT]: starts brisolt.exe in DIR, given ARGUMENT; sets app, and
# window to its main window, empty if none came before the program ended.
launch_window() {
  (cd "$1" && exec wine "$window_exe" "${@:2}" >"$work/wine.log" 2>&1 </dev/null) &
  app=$!
  window=
  for _ in $(seq $((patience * 5))); do
    window=$(xdotool search --name "^$caption\$" | head -1)
    [ -n "$window" ] || ! kill -0 "$app" 2>/dev/null && break
    sleep 0.2
  done
  [ -n "$window" ] && xdotool windowactivate --sync "$window" 2>/dev/null
}

start_window() {  # start_window DIR [ARGUMENT]: launch_window, and the test ends if none came
  launch_window "$@"
  if [ -z "$window" ]; then
    echo "FAIL: no window with the caption \"$caption\""
    cat "$work/wine.log"
    exit 1
  fi
  wait_for "Caption: $caption"
  grep -qxF "Caption: $caption" <<<"$shown" || exit 1  # the window takes no keys
}

# What the window shows now, once the keys sent before have been handled: F12 goes
# through the same queue after them.
dump() {
  rm -f "$work/dump.txt"
  local waited
  for waited in $(seq 0 $((patience * 10))); do
    # Again every 5 s: wine drops a key that comes while it moves the focus between its windows.
    [ $((waited % 50)) -eq 0 ] && xdotool key F12
    [ -s "$work/dump.txt" ] && { tr -d '\r' <"$work/dump.txt"; return; }
    kill -0 "$app" 2>/dev/null || return  # the window has gone
    sleep 0.1
  done
}

wait_for() {  # wait_for LINE: dumps until the window shows LINE (a run ends on its own time)
  local until=$((SECONDS + patience))
  while [ "$SECONDS" -lt "$until" ]; do
    shown=$(dump)
    grep -qxF -- "$1" <<<"$shown" && return
    sleep 0.5
  done
  echo "FAIL: the window never showed \"$1\"; it showed:"
  echo "$shown"
  failures=$((failures + 1))
}

# error_box_texts [BUTTONS]: the controls of the box captioned "Brisolt" once it is set up
# with its OK and BUTTONS buttons in all (1; a message box found while it sets itself up still
# holds all the buttons it may have); sets box.
error_box_texts() {
  box=
  for _ in $(seq $((patience * 5))); do
    box=$(wine "$window_texts" Brisolt </dev/null 2>/dev/null | tr -d '\r')
    grep -q '^Button: OK' <<<"$box" && [ "$(grep -c '^Button' <<<"$box")" = "${1:-1}" ] && return
    sleep 0.2
  done
}

field() { grep "^$1: " <<<"$shown" | sed "s/^$1: //"; }

keys() {  # keys KEY...: one at a time, each checked in the next dump where it matters
  xdotool key --delay 150 "$@"
}

ended_with() {  # ended_with DESCRIPTION STATUS: the window's process ends with STATUS
  for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app"
  check "$1" "$2" "$?"
}

