#!/usr/bin/env bash
# Runs a command on a fresh X server (Xvfb, on a free display number) under the openbox
# window manager with a theme whose title bar is over 30 pixels tall, as many desktop themes
# have: openbox_session.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/session_processes.sh"
session_processes openbox

# A tall title bar: a 12-point title font with 8 pixels of padding above and below it.
theme=$work/themes/BrisoltTall/openbox-3
mkdir -p "$theme"
cat >"$theme/themerc" <<'THEME'
border.width: 4
padding.width: 6
padding.height: 8
window.active.title.bg: flat solid
window.active.title.bg.color: #3465a4
window.inactive.title.bg: flat solid
window.inactive.title.bg.color: #888a85
window.active.label.text.color: #ffffff
window.inactive.label.text.color: #eeeeec
window.active.label.bg: parentrelative
window.inactive.label.bg: parentrelative
window.active.border.color: #204a87
window.inactive.border.color: #555753
window.active.button.unpressed.bg: parentrelative
window.active.button.unpressed.image.color: #ffffff
window.inactive.button.unpressed.bg: parentrelative
window.inactive.button.unpressed.image.color: #eeeeec
window.active.handle.bg: flat solid
window.active.handle.bg.color: #3465a4
window.inactive.handle.bg: flat solid
window.inactive.handle.bg.color: #888a85
window.handle.width: 4
THEME
cat >"$work/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>BrisoltTall</name>
    <titleLayout>NLIC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>12</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>12</size></font>
  </theme>
  <focus><focusNew>yes</focusNew></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
RC
# Xvfb picks the display number and writes it to fd 3; the window manager is up once it
# names itself on the root window. Another server starting at the same moment can take the
# same number, and openbox then finds no display: the pair is started again.
start_session() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 2600x1700x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local deadline=$((SECONDS + 10))
  until [ -s "$work/display" ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.01
  done
  export DISPLAY=":$(head -n1 "$work/display")"
  XDG_DATA_HOME=$work XDG_CONFIG_HOME=$work/config HOME=$work \
    openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  deadline=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] && kill -0 "${pids[-1]}" 2>/dev/null || return 1
    sleep 0.01
  done
}
started=false
for _ in 1 2 3; do
  if start_session; then
    started=true
    break
  fi
  stop_processes
done
$started || { cat "$work/xvfb.log" "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
"$@"
