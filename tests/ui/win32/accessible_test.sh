#!/usr/bin/env bash
# What a screen reader meets in brisolt.exe under wine, at a DPI: every control's accessible
# name and role and its place in the client area, read through the accessibility layer by
# accessible_names.exe, for the main window (wide, after a run) and the About dialog, each
# also told that it moved to a monitor of another DPI.
# accessible_test.sh BRISOLT_EXE ACCESSIBLE_NAMES_EXE EXAMPLES_DIR DPI [SCREENSHOT_PREFIX]
set -u
window_exe=$(realpath "$1")
accessible_names=$(realpath "$2")
examples=$(realpath "$3")
dpi=$4
screenshot=${5:-}

source "$(dirname "$0")/../../check.sh"

source "$(dirname "$0")/wine_window_session.sh"  # at dpi

at=$dpi  # the DPI that the window should be drawn for now
scaled() { echo $(((($1) * at + 48) / 96)); }  # as MulDiv rounds
place() {  # place LEFT TOP WIDTH HEIGHT: as designed at 96 DPI, scaled
  echo "$(scaled "$1"),$(scaled "$2") $(scaled "$3")x$(scaled "$4")"
}
read_names() {  # read_names CAPTION [DPI]: sets names to what a screen reader reads there
  wine "$accessible_names" "$@" >"$work/names.txt" 2>/dev/null </dev/null
  check "$1: every control has an accessible object" 0 "$?"
  names=$(tr -d '\r' <"$work/names.txt")
}
value() { grep "^$1: " <<<"$names" | sed "s/^$1: //"; }
control() {  # control ID: its name, role and place, as read
  grep "^$1	" <<<"$names" | grep -v '	item height: \|	column: ' | cut -f 2-
}
shot() {  # shot WINDOW NAME: the screen cut to the window and its frame
  [ -n "$screenshot" ] || return 0
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # Cut a little larger, then to the frame: the screen around it is black.
  import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 52))+$((X - 8))+$((Y - 44))" +repage \
    -trim +repage "$screenshot-$2.png"
}

# The widened window is never wider than the work area (Xvfb's screen is 1024 pixels wide):
# the results pane gives up what does not fit, its designed right margin kept, and the logo
# stays over its right end.
client_width=0
check_client() {  # check_client DESIGNED_WIDTH: the client area, as designed, scaled
  local frame area
  frame=$(value Frame)
  area=$(value 'Work area')
  client_width=$(scaled "$1")
  if [ $((client_width + ${frame%x*})) -gt "${area%x*}" ]; then
    echo "at $at DPI a client area $client_width pixels wide is wider than the work area"
    client_width=$((${area%x*} - ${frame%x*}))
  fi
  check "client area at $at DPI" "${client_width}x$(scaled 283)" "$(value Client)"
}
pane_width() {  # the results pane's, in the widened client area of client_width
  local right=$((client_width - $(scaled 6)))
  [ "$right" -gt "$(scaled 681)" ] && right=$(scaled 681)
  echo $((right - $(scaled 304)))
}

check_controls() {  # check_controls CHECKED: every control of the main window, read now
  local id name role left top width height
  # id, name, role, designed place; the status label is as wide as its text.
  while IFS='|' read -r id name role left top width height; do
    check "control $id at $at DPI" "$name	$role	$(place "$left" "$top" "$width" "$height")" \
      "$(control "$id")"
  done <<EOF_TABLE
101|Show files|push button|8|8|105|25
102|Convert|push button|120|8|97|25
103|Output file name|text|224|8|65|24
104|Number of .aqd files|text|8|40|105|25
105|Show results|check button$1|120|40|97|25
107|File list|list|8|72|105|201
108|Files that failed the check|text|120|88|121|153
109|Exit|push button|152|248|89|25
EOF_TABLE
  local pane
  pane=$(scaled 377)  # hidden, as designed
  [ -n "$1" ] && pane=$(pane_width)
  check "the results pane at $at DPI" "Results	list	$(scaled 304),$(scaled 64) ${pane}x$(scaled 209)" \
    "$(control 110)"
  check "the logo at $at DPI, over the pane's right end" \
    "Open the home page	link	$(($(scaled 304) + pane - $(scaled 161))),0 $(scaled 160)x$(scaled 50)" \
    "$(control 111)"
  check "the status at $at DPI, read as its text" \
    "Errors in 1 files	static text	$(scaled 123),$(scaled 69)" \
    "$(control 106 | sed 's/ [0-9]*x[0-9]*$//')"
  check "no control left out at $at DPI" 11 "$(grep -cP '^1\d\d\t[^\t]*\t[^\t]+\t' <<<"$names")"
  check "file list item height at $at DPI" "item height: $(scaled 13)" \
    "$(grep -P '^107\titem height: ' <<<"$names" | cut -f 2)"
  local column
  column=$(grep -P '^110\tcolumn: ' <<<"$names" | cut -f 2)
  # As wide as the longest line in view, and never short of the pane: no row cut before it.
  if [[ $column =~ ^column:\ ([0-9]+)\ of\ ([0-9]+),\ scroll\ bar:\ ([0-9]+)$ ]]; then
    check "results column at $at DPI: not short of the pane" "yes" \
      "$([ "${BASH_REMATCH[1]}" -ge "${BASH_REMATCH[2]}" ] && echo yes)"
  else
    check "results column at $at DPI" "column: N of WIDTH, scroll bar: N" "$column"
  fi
}

check_about() {  # the About dialog's controls, read now
  local id name role left top
  check "About client area at $at DPI" "$(scaled 299)x$(scaled 101)" "$(value Client)"
  check "About picture at $at DPI" "Open the home page	link	$(place 8 8 160 50)" \
    "$(control 1101)"
  check "About OK at $at DPI" "OK	push button	$(place 216 64 75 25)" "$(control 1)"
  # The labels read as their text, the two links as links; each as large as its text.
  while IFS="|" read -r id name role left top; do
    check "About control $id at $at DPI" "$name	$role	$(scaled "$left"),$(scaled "$top")" \
      "$(control "$id" | sed 's/ [0-9]*x[0-9]*$//')"
  done <<'EOF_TABLE'
1102|(c) 2026 Velnox|static text|8|64
1103|Brisolt developers|static text|8|80
1104|Homepage:|static text|176|8
1105|https://example.org|link|176|24
1106|info@example.org|link|176|40
EOF_TABLE
}

cp -r "$examples" "$work/data"
start_window "$work/data"
read_names "$caption"
check_client 312
shot "$window" narrow
# Show files, Convert, then Show results, from the keyboard.
keys shift+Tab space
wait_for 'Memo1: 4 ".aqd" files'
keys Tab Return
wait_for "Label1: Errors in 1 files"
keys Tab Tab Tab Tab space
wait_for "Memo2 visible: yes"
read_names "$caption"
check_client 687
check_controls ", checked"
shot "$window" wide

keys alt Return
about=$(window_named "About Brisolt")
check "the About dialog opens" "yes" "$([ -n "$about" ] && echo yes)"
if [ -n "$about" ]; then
  read_names "About Brisolt"
  check_about
  shot "$about" about
  at=$((dpi == 96 ? 144 : 96))
  read_names "About Brisolt" "$at"
  check_about
  at=$dpi
  keys Escape
  wait_for "Focus: CheckBox1"
fi

# Narrow again, then moved to a monitor of another DPI.
keys space
wait_for "Memo2 visible: no"
at=$((dpi == 96 ? 144 : 96))
read_names "$caption" "$at"
check_client 312
check_controls ""

keys alt+F4
ended_with "closed at $dpi DPI: status 0" 0

[ "$failures" -eq 0 ] && echo "accessible_test at $dpi DPI: all passed"
[ "$failures" -eq 0 ]
