#!/usr/bin/env bash
# brisolt.exe under wine at a DPI on a screen of a size (Xvfb with openbox): Show results
# keeps the widened window in the monitor's work area, its close box in view, wherever the
# narrow window stood; its left edge moves only as far as its right edge would run off, and
# narrowed again it goes back where it stood, unless it was moved while wide.
# screen_fit_test.sh BRISOLT_EXE EXAMPLES_DIR DPI SCREEN [SCREENSHOT_PNG]
# (SCREEN as Xvfb takes it: 1280x1024x24)
set -u
window_exe=$(realpath "$1")
examples=$(realpath "$2")
dpi=$3
export BRISOLT_TEST_SCREEN=$4
screenshot=${5:-}

source "$(dirname "$0")/../../check.sh"

source "$(dirname "$0")/wine_window_session.sh"  # at dpi

left() { local at=${1% *}; echo "${at%,*}"; }  # of "x,y WxH", as the dump gives places
top() { local at=${1% *}; echo "${at#*,}"; }
width() { local size=${1#* }; echo "${size%x*}"; }
right() { echo $(($(left "$1") + $(width "$1"))); }

# move_to X Y: the window's frame moved by the window manager, its corner at X,Y as wine
# counts it (wine follows the X window that it draws in, inside the window manager's frame),
# or a pixel from it: the window manager rounds.
move_to() {
  local before geometry dx dy
  shown=$(dump)
  before=$(field Frame)
  dx=$(($1 - $(left "$before")))
  dy=$(($2 - $(top "$before")))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] && return
  geometry=$(xdotool getwindowgeometry --shell "$window")
  xdotool windowmove "$window" "$(($(sed -n 's/^X=//p' <<<"$geometry") + dx))" \
    "$(($(sed -n 's/^Y=//p' <<<"$geometry") + dy))"
  for _ in $(seq $((patience * 2))); do
    shown=$(dump)
    [ "$(field Frame)" != "$before" ] && return
    sleep 0.5
  done
}

# What the window manager shows: the X window's frame, with the border it draws around.
x_frame_right() {
  local extents
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ' ')
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local x
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
  echo $((x + WIDTH + $(cut -d, -f2 <<<"$extents")))
}

toggle() {  # toggle VISIBLE: Show results pressed, until the pane's visibility is VISIBLE
  keys space
  wait_for "Memo2 visible: $1"
}

cp -r "$examples" "$work/data"
start_window "$work" "$(winepath -w "$work/data")"
wait_for "Button1 enabled: yes"
keys Return
wait_for "Label1: Errors in 1 files"
keys Tab Tab Tab Tab  # from Convert to Show results
shown=$(dump)
check "Show results focused" "CheckBox1" "$(field Focus)"
area=$(field 'Work area')
screen_width=${BRISOLT_TEST_SCREEN%%x*}

# How far the narrow frame's right edge stands from the work area's right edge; the frame
# that Show results gives, as wide as the work area lets it.
toggle yes
wide_width=$(width "$(field Frame)")
check "widened: no wider than the work area" "yes" \
  "$([ "$wide_width" -le "$(width "$area")" ] && echo yes)"
toggle no
narrow_width=$(width "$(field Frame)")
for gap in far 40 0 -150; do
  if [ "$gap" = far ]; then
    at=$(left "$area")
  else
    at=$(($(right "$area") - gap - narrow_width))
  fi
  move_to "$at" 200
  narrow=$(field Frame)
  toggle yes
  wide=$(field Frame)
  overflow=$(($(left "$narrow") + wide_width - $(right "$area")))
  expected=$(left "$narrow")
  [ "$overflow" -gt 0 ] && expected=$((expected - overflow))
  [ "$expected" -lt "$(left "$area")" ] && expected=$(left "$area")
  check "$gap: widened, the left edge moved as far as the right one ran off" \
    "$expected,$(top "$narrow") ${wide_width}" "$(left "$wide"),$(top "$wide") $(width "$wide")"
  check "$gap: widened, within the work area" "yes" \
    "$([ "$(left "$wide")" -ge "$(left "$area")" ] && [ "$(right "$wide")" -le "$(right "$area")" ] &&
      echo yes)"
  check "$gap: the window manager's frame, its close box, on the screen" "yes" \
    "$([ "$(x_frame_right)" -le "$screen_width" ] && echo yes)"
  check "$gap: the results pane inside the window" "yes" \
    "$([ "$(right "$(field 'Memo2 frame')")" -le "$(right "$wide")" ] && echo yes)"
  if [ "$gap" = 0 ] && [ -n "$screenshot" ]; then
    sleep 0.5  # drawn after the dump has been written
    import -window root "$screenshot"
  fi
  toggle no
  check "$gap: narrowed, back where it stood" "$narrow" "$(field Frame)"
done

# Moved while wide, down a little, it stays where it was put when narrowed.
move_to "$(($(right "$area") - narrow_width))" 200
toggle yes
before=$(field Frame)
move_to "$(left "$before")" $(($(top "$before") + 60))
moved="$(left "$(field Frame)"),$(top "$(field Frame)")"
check "moved while wide: down" "yes" "$([ "$(top "$(field Frame)")" -gt "$(top "$before")" ] && echo yes)"
toggle no
check "moved while wide: narrowed where it was put" "$moved" \
  "$(left "$(field Frame)"),$(top "$(field Frame)")"

keys alt+F4
ended_with "closed: status 0" 0

[ "$failures" -eq 0 ] && echo "screen_fit_test at $dpi DPI on $BRISOLT_TEST_SCREEN: all passed"
[ "$failures" -eq 0 ]
