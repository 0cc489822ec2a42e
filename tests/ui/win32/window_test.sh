#!/usr/bin/env bash
# brisolt.exe under wine on a display of its own (Xvfb with openbox), driven from the keyboard
# with xdotool as a user would; what the window shows is read back through F12, which writes
# the controls' texts to the file named by BRISOLT_DUMP_CONTROLS.
# window_test.sh BRISOLT_EXE WINDOW_TEXTS_EXE LINUX_BRISOLT_CONVERT EXAMPLES_DIR [SCREENSHOT_PNG]
set -u
window_exe=$(realpath "$1")
window_texts=$(realpath "$2")
linux_convert=$(realpath "$3")
examples=$(realpath "$4")
screenshot=${5:-}

source "$(dirname "$0")/../../check.sh"
source "$(dirname "$0")/wine_window_session.sh"

# Show files, Convert and Show results from the keyboard in a copy of examples/; the output
# bytes against the Linux converter's for the same folder.
cp -r "$examples" "$work/data"
cp -r "$examples" "$work/linux"
"$linux_convert" "$work/linux" >/dev/null
start_window "$work/data"
shown=$(dump)
check "client area at start" "312x283" "$(field Client)"
check "focus at start: the first control in tab order that is enabled" "Memo1" "$(field Focus)"
check "Convert disabled at start" "no" "$(field 'Button1 enabled')"
check "output name disabled at start" "no" "$(field 'Edit1 enabled')"
check "output name" "output.txt" "$(field Edit1)"
check "results pane hidden at start" "no" "$(field 'Memo2 visible')"
check "logo hidden at start" "no" "$(field 'Image1 visible')"

keys shift+Tab
shown=$(dump)
check "Show files is last in tab order" "Button3" "$(field Focus)"
keys space
wait_for 'Memo1: 4 ".aqd" files'
check "file list, sorted and uppercased" $'AB01.AQD\nCD02.AQD\nEF04.AQD\nXY03.AQD' \
  "$(field ListBox1)"
check "Convert enabled by the listing" "yes" "$(field 'Button1 enabled')"
check "output name enabled by the listing" "yes" "$(field 'Edit1 enabled')"

keys Tab
shown=$(dump)
check "Convert is first in tab order" "Button1" "$(field Focus)"
keys Return
wait_for "Label1: Errors in 1 files"
check "count display cleared by the run" "" "$(field Memo1)"
check "error list" "XY03.AQD" "$(field Memo3)"
check "output bytes as the Linux converter writes them" \
  "$(od -c <"$work/linux/output.txt")" "$(od -c <"$work/data/output.txt")"
check "pane still hidden" "no" "$(field 'Memo2 visible')"

order=
for _ in 1 2 3; do
  keys Tab
  shown=$(dump)
  order+="$(field Focus) "
done
check "tab order with the pane hidden" "Memo1 ListBox1 Memo3 " "$order"
keys Tab
shown=$(dump)
check "then Show results" "CheckBox1" "$(field Focus)"
keys space
wait_for "Client: 687x283"
check "results pane shown" "yes" "$(field 'Memo2 visible')"
check "logo shown" "yes" "$(field 'Image1 visible')"
check "results pane rows" "7" "$(field 'Memo2 rows')"
check "results pane lines, as the output holds them" "$(tr -d '\r' <"$work/linux/output.txt")" \
  "$(field Memo2)"
if [ -n "$screenshot" ]; then
  sleep 0.5  # the pane draws its rows after the dump has read them
  # The screen, cut to the window and its frame.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 52))+$((X - 8))+$((Y - 44))" +repage \
    "$screenshot"
fi

# Another program puts its output in place of the one shown: it may, and from then on the
# pane's rows show empty, never the other file's lines.
mkdir "$work/other"
cp "$work/data/cd02.aqd" "$work/other/"
wine "$(dirname "$window_exe")/brisolt-convert.exe" -o "$(winepath -w "$work/data/output.txt")" \
  "$(winepath -w "$work/other")" </dev/null >/dev/null 2>&1
check "another program replaces the output while the pane shows it" 0 "$?"
check "the other program's output in place" "$(grep -c . "$work/data/output.txt")" \
  "$(grep -c '^CD' "$work/data/output.txt")"
shown=$(dump)
check "the pane keeps its rows" "7" "$(field 'Memo2 rows')"
check "the rows show empty once another file has the output's name" \
  "$(printf 'Memo2: \n%.0s' 1 2 3 4 5 6 7)" "$(grep '^Memo2: ' <<<"$shown")"

keys space
wait_for "Client: 312x283"
check "narrow again: pane hidden" "no" "$(field 'Memo2 visible')"
check "narrow again: logo hidden" "no" "$(field 'Image1 visible')"
order=
for _ in 1 2; do
  keys Tab
  shown=$(dump)
  order+="$(field Focus) "
done
check "tab order after Show results" "Edit1 Button2 " "$order"
keys space
ended_with "Exit ends with status 1" 1


# About from the menu bar by the keyboard; its links reach the shell layer, which records
# them instead of opening them.
export BRISOLT_SHELL_RECORD
BRISOLT_SHELL_RECORD=$(winepath -w "$work/shell.txt")
start_window "$work/data"
keys alt Return
about=$(window_named "About Brisolt")
check "Alt and Enter open the About dialog" "yes" "$([ -n "$about" ] && echo yes)"
if [ -n "$about" ]; then
  xdotool windowactivate --sync "$about" 2>/dev/null
  for place in "200 30" "200 47" "40 20"; do  # Label3, Label4, Image1
    xdotool mousemove --window "$about" $place click 1
    sleep 0.3
  done
  for _ in $(seq $((patience * 10))); do
    [ "$(wc -l <"$work/shell.txt" 2>/dev/null)" = 3 ] && break
    sleep 0.1
  done
  check "the home page and the mail link, shown maximised" \
    $'open https://example.org maximised\nopen mailto:info@example.org?subject=Brisolt-questions maximised\nopen https://example.org maximised' \
    "$(tr -d '\r' <"$work/shell.txt" 2>/dev/null)"
  keys Return
  wait_for "Client: 312x283"
  check "OK closes the About dialog" "" "$(xdotool search --name "^About Brisolt\$")"
  keys alt Return
  about=$(window_named "About Brisolt")
  check "a second About" "yes" "$([ -n "$about" ] && echo yes)"
  keys Escape
  wait_for "Client: 312x283"
  check "Esc closes it" "" "$(xdotool search --name "^About Brisolt\$")"
fi

# The close box, as the window manager sends it for Alt+F4.
keys alt+F4
ended_with "the close box ends with status 0" 0

# The error box of a folder without ".aqd" files, read through its window handle.
mkdir "$work/none"
start_window "$work/none"
keys shift+Tab space
error_box_texts 2
message="In Brisolt\`s directory \"$(winepath -w "$work/none")\" there are no \".aqd\" files."
check "error box: the message with its full stop" "$message" "$(grep -o 'In Brisolt.*' <<<"$box")"
check "error box: OK, and the remedy" $'Button: &Choose Folder…\nButton: OK' \
  "$(grep '^Button' <<<"$box")"
keys Return
wait_for "Focus: Button3"
check "no count after the failed listing" "" "$(field Memo1)"
check "Convert still disabled" "no" "$(field 'Button1 enabled')"
keys alt+F4
ended_with "closed after the error box: status 0" 0


# A folder given on the command line is listed at once, with Convert focused; a run that
# takes long shows its progress window, and Escape there cancels it, the old output kept.
mkdir "$work/big"
line='"ab",1001,Oslo,"Sensor A",2026-03-01,08:00,12.5,13.1,12.9,N/A'
yes "$line" | head -n 1000000 | sed 's/$/\r/' >"$work/big/AB000.AQD"  # about 65 MB
# Long enough for the progress window and its Cancel also where the run is fast (the list
# keeps nothing a line).
for i in $(seq 1 39); do ln "$work/big/AB000.AQD" "$work/big/$(printf 'AB%03d' "$i").AQD"; done
printf 'the old output\r\n' >"$work/big/output.txt"
launch_window "$work" "$(winepath -w "$work/big")"
wait_for 'Memo1: 40 ".aqd" files'
check "a DIRECTORY argument: Convert focused once the listing enabled it" "Button1" "$(field Focus)"
keys Return
progress=$(window_named Brisolt)
check "a long run shows its progress window" "yes" "$([ -n "$progress" ] && echo yes)"
if [ -n "$progress" ]; then
  xdotool windowactivate --sync "$progress" 2>/dev/null
  wait_for "Progress Cancel enabled: yes"
  check "what the run does" "yes" \
    "$(grep -qxE 'Progress: Reading AB0[0-9][0-9]\.AQD' <<<"$shown" && echo yes)"
  total=$(awk -v bytes="$(stat -c %s "$work/big/AB000.AQD")" 'BEGIN { printf "%.1f", bytes * 40 / 1e6 }')
  check "files and megabytes of the total" "yes" \
    "$(grep -qxE "Progress count: [0-9]+ of 40 files, [0-9.]+ of ${total//./\\.} MB" <<<"$shown" && echo yes)"
  if [ -n "$screenshot" ]; then
    eval "$(xdotool getwindowgeometry --shell "$progress")"
    import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 52))+$((X - 8))+$((Y - 44))" +repage \
      "${screenshot%.png}-progress.png"
  fi
  keys Escape
  wait_for "Label1: Cancelled, old output kept"
  check "the progress window goes with the run" "" "$(xdotool search --name "^Brisolt\$")"
  check "no progress lines once it has gone" "" "$(field 'Progress count')"
fi
check "the old output as it was" "yes" \
  "$(printf 'the old output\r\n' | cmp -s - "$work/big/output.txt" && echo yes)"
check "no output to open after a cancel" "" "$(field Output)"
check "Convert enabled again after the cancel" "yes" "$(field 'Button1 enabled')"

# Ctrl+Q closes the window as the close box does.
keys ctrl+q
ended_with "Ctrl+Q ends with status 0" 0

# convert_to NAME DESCRIPTION: from Convert focused, "output.txt" in the output name replaced
# by NAME, which DESCRIPTION checks was focused, then Convert.
convert_to() {
  keys shift+Tab shift+Tab shift+Tab End
  shown=$(dump)
  check "$2" "Edit1" "$(field Focus)"
  keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace
  xdotool type --delay 20 "$1"
  keys Tab Tab Tab Return
}

# The same cancel with an absolute output name, of a file outside the folder: its status
# finds the old output where the name leads.
printf 'the old output\r\n' >"$work/abs_out.txt"
launch_window "$work" "$(winepath -w "$work/big")"
wait_for 'Memo1: 40 ".aqd" files'
convert_to "$(winepath -w "$work/abs_out.txt")" "an absolute output name: the output name focused"
progress=$(window_named Brisolt)
check "an absolute output name: the progress window" "yes" "$([ -n "$progress" ] && echo yes)"
if [ -n "$progress" ]; then
  xdotool windowactivate --sync "$progress" 2>/dev/null
  wait_for "Progress Cancel enabled: yes"
  keys Escape
  wait_for "Label1: Cancelled, old output kept"
fi
check "an absolute output name: the old output as it was" "yes" \
  "$(printf 'the old output\r\n' | cmp -s - "$work/abs_out.txt" && echo yes)"
keys ctrl+q
ended_with "Ctrl+Q after the cancel with an absolute name: status 0" 0

# A file given means its folder; a folder that cannot be entered is refused in the error box.
launch_window "$work" "$(winepath -w "$work/data/AB01.aqd")"
wait_for 'Memo1: 4 ".aqd" files'
check "a FILE argument lists its folder" $'AB01.AQD\nCD02.AQD\nEF04.AQD\nXY03.AQD' \
  "$(field ListBox1)"
keys alt+F4
ended_with "closed after a FILE argument: status 0" 0
(cd "$work" && exec wine "$window_exe" 'C:\no\such\folder' >"$work/wine.log" 2>&1 </dev/null) &
app=$!
error_box_texts
# The system's own words for the reason, then the full stop.
check "a bad DIRECTORY: the error box names it" "yes" \
  "$(grep -qE '^Static: Cannot open the directory "C:\\no\\such\\folder": [A-Z].*\.$' <<<"$box" && echo yes)"
check "a bad DIRECTORY: the error box's one button" "Button: OK" "$(grep '^Button' <<<"$box")"
xdotool search --name '^Brisolt$' windowactivate --sync 2>/dev/null
keys Return
ended_with "a bad DIRECTORY ends with status 2" 2

# A folder moved away after its listing, with another of its name in its place holding other
# files under the listed names: Convert refuses, and nothing is written in either.
mkdir "$work/swap"
printf '"ab",2,3\r\n' >"$work/swap/AB01.aqd"
launch_window "$work" "$(winepath -w "$work/swap")"
wait_for 'Memo1: 1 ".aqd" files'
mv "$work/swap" "$work/swap.moved"
mkdir "$work/swap"
printf '"ab",other\r\n' >"$work/swap/AB01.aqd"
keys Return
error_box_texts
check "a swapped folder: the error box says so" \
  "Static: The folder \"$(winepath -w "$work/swap")\" was moved or replaced after it was listed: press Show files to list it again." \
  "$(grep '^Static: The folder' <<<"$box")"
check "a swapped folder: nothing written in the new one" "AB01.aqd" "$(listing "$work/swap")"
check "a swapped folder: nothing written in the one listed" "AB01.aqd" "$(listing "$work/swap.moved")"
xdotool search --name '^Brisolt$' windowactivate --sync 2>/dev/null
keys Return
wait_for "Focus: Button1"
keys alt+F4
ended_with "closed after a swapped folder: status 0" 0

# After a Convert, Open Output and Show Output in Folder in the file list's context menu
# reach the shell layer; Ctrl+O then chooses another folder, which starts fresh.
rm -f "$work/shell.txt" "$work/data/output.txt"
launch_window "$work" "$(winepath -w "$work/data")"
wait_for 'Memo1: 4 ".aqd" files'
check "nothing to open before a Convert" "" "$(field Output)"
keys Return
wait_for "Label1: Errors in 1 files"
output=$(winepath -w "$work/data/output.txt")
check "the output to open" "$output" "$(field Output)"
keys Tab Tab
shown=$(dump)
check "the file list focused" "ListBox1" "$(field Focus)"
keys shift+F10 Down Down Return
keys shift+F10 Down Down Down Return
for _ in $(seq $((patience * 10))); do
  [ "$(wc -l <"$work/shell.txt" 2>/dev/null)" = 2 ] && break
  sleep 0.1
done
check "Open Output and Show Output in Folder, recorded" \
  "open $output normal"$'\n'"show $output" "$(tr -d '\r' <"$work/shell.txt" 2>/dev/null)"

choose_folder() {  # choose_folder DIR: Ctrl+O, DIR typed into the chooser, Enter
  keys ctrl+o
  chooser=$(window_named "Choose Folder")
  check "Ctrl+O shows the folder chooser" "yes" "$([ -n "$chooser" ] && echo yes)"
  [ -n "$chooser" ] || return
  xdotool windowactivate --sync "$chooser" 2>/dev/null
  sleep 0.3
  xdotool type --delay 20 "$(winepath -w "$1")"
  keys Return
  for _ in $(seq $((patience * 5))); do
    [ -z "$(xdotool search --name "^Choose Folder\$")" ] && break
    sleep 0.2
  done
}
choose_folder "$work/none"
error_box_texts 2
check "a chosen folder without files: the error box" \
  "In Brisolt\`s directory \"$(winepath -w "$work/none")\" there are no \".aqd\" files." \
  "$(grep -o 'In Brisolt.*' <<<"$box")"
xdotool search --name '^Brisolt$' windowactivate --sync 2>/dev/null
keys Return
wait_for "Label1: "
check "another folder: the old status gone" "" "$(field Label1)"
check "another folder: the old error list gone" "" "$(field Memo3)"
check "another folder: Convert waits for a listing that succeeds" "no" "$(field 'Button1 enabled')"
check "another folder: no output to open" "" "$(field Output)"
choose_folder "$work/big"
wait_for 'Memo1: 40 ".aqd" files'
check "the chosen folder listed" "AB000.AQD" "$(field ListBox1 | head -1)"

# A drop as a file manager makes it, through the X drag-and-drop protocol that wine turns
# into WM_DROPFILES: a file means its folder, a folder itself.
drop() {  # drop PATH: dropped over the file list; the dropper's status
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$work/xdnd_drop" "$window" "$((X + 60))" "$((Y + 150))" "file://$1"
}
if cc -O -o "$work/xdnd_drop" "$(dirname "$0")/xdnd_drop.c" -lX11; then
  drop "$work/data/AB01.aqd"
  check "a dropped file is taken" 0 "$?"
  wait_for 'Memo1: 4 ".aqd" files'
  check "a dropped file: its folder listed" $'AB01.AQD\nCD02.AQD\nEF04.AQD\nXY03.AQD' \
    "$(field ListBox1)"
  drop "$work/big"
  check "a dropped folder is taken" 0 "$?"
  wait_for 'Memo1: 40 ".aqd" files'
else
  echo "FAIL: the X dropper did not build"
  failures=$((failures + 1))
fi
keys ctrl+q
ended_with "Ctrl+Q after the chooser and the drops: status 0" 0

# Without the recorder, Open Output on an output that no program opens: the error box says so
# with its path, instead of the shell's own dialog.
unset BRISOLT_SHELL_RECORD
launch_window "$work" "$(winepath -w "$work/data")"
wait_for 'Memo1: 4 ".aqd" files'
convert_to "out.zzqx" "the output name focused"
wait_for "Label1: Errors in 1 files"
check "the output named" "$(winepath -w "$work/data/out.zzqx")" "$(field Output)"
keys Tab Tab shift+F10 Down Down Return
error_box_texts
# No full stop after the closing quotation mark, which sorts before it.
check "no program for the output: the error box" \
  "Static: No program could open \"$(winepath -w "$work/data/out.zzqx")\"" \
  "$(grep '^Static: No' <<<"$box")"
xdotool search --name '^Brisolt$' windowactivate --sync 2>/dev/null
keys Return
wait_for "Focus: ListBox1"
keys alt+F4
ended_with "closed after the error box of Open Output: status 0" 0

[ "$failures" -eq 0 ] && echo "window_test: all passed"
[ "$failures" -eq 0 ]
