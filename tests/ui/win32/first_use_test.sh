#!/usr/bin/env bash
# brisolt.exe under wine as a Windows user first meets it, on a display of its own (Xvfb with
# openbox): the empty file list's hint, the Choose Folder… button of the no-files error box and
# the focus on Convert after it; the results pane's selection of many lines, Ctrl+C, Ctrl+A,
# its Copy item, a long line scrolled across to its end, a selection past a megabyte copied
# on a thread and one past 16 MB copied as the output file; read back from the clipboard by
# another program.
# first_use_test.sh BRISOLT_EXE WINDOW_TEXTS_EXE CLIPBOARD_READ_EXE EXAMPLES_DIR [SHOT_PREFIX]
set -u
window_exe=$(realpath "$1")
window_texts=$(realpath "$2")
clipboard_read=$(realpath "$3")
examples=$(realpath "$4")
shots=${5:-}

source "$(dirname "$0")/../../check.sh"
source "$(dirname "$0")/wine_window_session.sh"

shot() {  # shot NAME: the window and its frame, as a PNG beside the prefix
  [ -n "$shots" ] || return 0
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 52))+$((X - 8))+$((Y - 44))" +repage \
    -trim +repage "$shots-$1.png"
}
clipboard() { wine "$clipboard_read" </dev/null 2>/dev/null; }
# colours_in PLACE: how many colours the screen shows in PLACE ("x,y WxH", as the dump gives).
colours_in() {
  local at=${1% *} size=${1#* }
  import -window root -crop "${size}+${at%,*}+${at#*,}" +repage "$work/part.png"
  convert "$work/part.png" -format %k info:
}
# drawn PLACE: whether PLACE holds text on its background, once the window has drawn it there.
drawn() {
  for _ in $(seq $((patience * 2))); do
    [ "$(colours_in "$1")" -gt 1 ] && { echo yes; return; }
    sleep 0.5
  done
  echo no
}
into_pane() {  # Tab from the check box goes round to the results pane
  for _ in $(seq 12); do
    shown=$(dump)
    [ "$(field Focus)" = Memo2 ] && break
    keys Tab
  done
}

mkdir "$work/none"
cp -r "$examples" "$work/data"
# A line far longer than the pane is wide, past the 259 characters that a list draws of a row.
printf '"zz",1,%s,"A",2026-01-01,00:00,1,2,3,4\r\n' "$(printf 'L%.0s' $(seq 300))" \
  >"$work/data/ZZ09.aqd"
start_window "$work/none"
shown=$(dump)
check "at start: an empty file list" "" "$(field ListBox1)"
# The hint is drawn in the list: the inside of its border holds text on its own colour.
list=$(field 'ListBox1 frame')
size=${list#* } at=${list% *}
inside="$((${at%,*} + 4)),$((${at#*,} + 4)) $((${size%x*} - 8))x$((${size#*x} - 8))"
check "the empty file list shows its hint" "yes" "$(drawn "$inside")"
shot hint

keys shift+Tab space
error_box_texts 2
check "no files: the message" \
  "In Brisolt\`s directory \"$(winepath -w "$work/none")\" there are no \".aqd\" files." \
  "$(grep -o 'In Brisolt.*' <<<"$box")"
check "no files: the box offers Choose Folder…" "yes" \
  "$(grep -q 'Choose Folder…' <<<"$box" && grep -q '^Button: OK' <<<"$box" && echo yes)"
xdotool search --name '^Brisolt$' windowactivate --sync 2>/dev/null
keys alt+c
chooser=$(window_named "Choose Folder")
check "Choose Folder… opens the chooser" "yes" "$([ -n "$chooser" ] && echo yes)"
if [ -n "$chooser" ]; then
  xdotool windowactivate --sync "$chooser" 2>/dev/null
  sleep 0.3
  xdotool type --delay 20 "$(winepath -w "$work/data")"
  keys Return
fi
wait_for 'Memo1: 5 ".aqd" files'
check "the chosen folder: Convert focused" "Button1" "$(field Focus)"

keys Return
wait_for "Label1: Errors in 1 files"
keys Tab Tab Tab Tab space
wait_for "Memo2 visible: yes"
check "the results" 8 "$(field 'Memo2 rows')"
column=$(field 'Memo2 column')
check "the column reaches past the pane to the end of the long line" "yes" \
  "$([ "${column% of *}" -gt $((${column#* of } + 1000)) ] && echo yes)"

into_pane
check "the results pane focused" "Memo2" "$(field Focus)"
# Right scrolls across to the end of the longest line in view, and the row is drawn there:
# the last one, not selected, holds only the long line's end at that point.
keys Home
column=$(field 'Memo2 column')
across=$((${column% of *} - ${column#* of }))
for _ in $(seq 200); do
  shown=$(dump)
  [ "$(field 'Memo2 scrolled across')" -ge "$across" ] && break
  xdotool key --delay 20 --repeat 10 Right
done
check "Right scrolls across to the end of the long line" "$across" \
  "$(field 'Memo2 scrolled across')"
check "the long line is drawn to its end" "yes" "$(drawn "$(field 'Memo2 last row')")"
shot long-line-end
keys Left
shown=$(dump)
check "Left scrolls back" "yes" "$([ "$(field 'Memo2 scrolled across')" -lt "$across" ] && echo yes)"

keys Home shift+Down shift+Down
shown=$(dump)
check "Home goes back to the lines' start" 0 "$(field 'Memo2 scrolled across')"
check "shift+Down selects more lines" 3 "$(field 'Memo2 selected')"
shot results-selection
keys ctrl+c
shown=$(dump)  # the keys before it have been handled
check "Ctrl+C copies the selected lines" \
  "text:"$'\n'"$(head -3 "$work/data/output.txt")" "$(clipboard)"
keys ctrl+a
shown=$(dump)
check "Ctrl+A selects every line" 8 "$(field 'Memo2 selected')"
# The menu opened from the keyboard, its Copy chosen by its letter: wine's menu highlights
# no item at first, so Return alone would choose nothing.
keys Menu c
shown=$(dump)
check "the context menu's Copy copies every line whole" "text:"$'\n'"$(cat "$work/data/output.txt")" \
  "$(clipboard)"
keys alt+F4
ended_with "closed: status 0" 0

# all_results_copied LINES DIR: a folder of one file of LINES records converted in a window
# started there, the results shown, every line selected and Ctrl+C pressed.
all_results_copied() {
  mkdir "$2"
  yes '"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A' | head -n "$1" |
    sed 's/$/\r/' >"$2/AB01.AQD"
  launch_window "$work" "$(winepath -w "$2")"
  wait_for "Button1 enabled: yes"
  keys Return
  wait_for "Label1: No errors found"
  keys Tab Tab Tab Tab space
  wait_for "Memo2 visible: yes"
  into_pane
  keys ctrl+a ctrl+c
}

# Past a megabyte the text is made on a thread, and put on the clipboard once ready.
all_results_copied 40000 "$work/mid"
{ echo "text:"; cat "$work/mid/output.txt"; } >"$work/expected"
for _ in $(seq $((patience * 2))); do
  clipboard >"$work/copied"
  cmp -s "$work/expected" "$work/copied" && break
  sleep 0.5
done
check "1.6 MB selected: every line on the clipboard" "$(wc -c <"$work/expected")" \
  "$(cmp -s "$work/expected" "$work/copied" && wc -c <"$work/copied")"
keys alt+F4
ended_with "closed after the copy on a thread: status 0" 0

# Past 16 MB the output file goes on the clipboard, and its path as text.
all_results_copied 500000 "$work/big"
output=$(winepath -w "$work/big/output.txt")
wait_for "Copy note: More than 16 MB selected: the output file “$output” is on the clipboard instead"
check "a large selection: the status text stays the run's" "No errors found" "$(field Label1)"
shot large-copy
check "a large selection: the output file and its path" "file: $output"$'\n'"text:"$'\n'"$output" \
  "$(clipboard)"
keys Escape
shown=$(dump)
check "the next key puts the note away" "" "$(field 'Copy note')"
keys alt+F4
ended_with "closed after the large copy: status 0" 0

[ "$failures" -eq 0 ] && echo "first_use_test: all passed"
[ "$failures" -eq 0 ]
