#!/usr/bin/env bash
# Runs a command as a native Wayland client of weston, the reference compositor, which runs
# nested on a fresh X server (Xvfb) through its X11 back end, so that xdotool can click on what
# weston shows: weston_session.sh COMMAND [ARGS...]
# The command runs with WAYLAND_DISPLAY set and DISPLAY unset; WESTON_X_DISPLAY names the X
# server for xdotool, WESTON_OUTPUT the output's size; weston-debug answers scene-graph.
set -euo pipefail
source "$(dirname "$0")/session_processes.sh"
session_processes weston

# Waits until COMMAND succeeds, as long as the process PID lives.
wait_for() {
  local pid=$1 log=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; echo "$pid ended while starting" >&2; exit 1; }
    sleep 0.02
  done
}

output=1600x1000
Xvfb -displayfd 3 -screen 0 1700x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for "${pids[-1]}" "$work/xvfb.log" test -s "$work/display"
export WESTON_X_DISPLAY=":$(head -n1 "$work/display")" WESTON_OUTPUT=$output
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No window manager on the X server: weston's output window sits at 0,0, so X and weston
# coordinates are the same.
DISPLAY=$WESTON_X_DISPLAY weston --backend=x11-backend.so --width=${output%x*} \
  --height=${output#*x} --socket=wayland-brisolt --idle-time=0 --debug \
  >"$work/weston.log" 2>&1 &
pids+=($!)
export WAYLAND_DISPLAY=wayland-brisolt
wait_for "${pids[-1]}" "$work/weston.log" weston-debug scene-graph

unset DISPLAY
export QT_QPA_PLATFORM=wayland
"$@"
