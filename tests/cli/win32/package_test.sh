#!/usr/bin/env bash
# The Windows packages: package_test.sh ZIP MSI EXAMPLES_DIR SHELL_VERB_EXE, under the wine
# prefix of $WINEPREFIX. The zip holds the two programs, the README and the licence; the MSI
# installs silently into Program Files with a Start menu shortcut for the window and Explorer's
# "Open with" for ".aqd" files and "Open in Brisolt" for folders and drives, the installed
# converter converts the examples, the installed window opens on a display of its own, from
# the Start menu's program and from each verb as the shell starts it, and closes, and it is
# removed again without a trace.
set -u
zip=$1
msi=$2
examples=$3
shell_verb=$(realpath "$4")

source "$(dirname "$0")/../../check.sh"

base=$(basename "$zip" .zip)
check "the zip's files" \
  "$base/ $base/LICENCE.txt $base/README.txt $base/brisolt-convert.exe $base/brisolt.exe" \
  "$(unzip -Z1 "$zip" | sort | tr '\n' ' ' | sed 's/ $//')"

installed="$WINEPREFIX/drive_c/Program Files/Brisolt"
key() {  # key KEY: the key and what is under it, as reg prints them
  wine reg query "$1" /s </dev/null 2>/dev/null | tr -d '\r' | grep -v '^$\|^reg: '
}
folder_verbs_before=$(key 'HKCR\Directory\shell' | grep -v -i brisolt)
aqd_before=$(key 'HKCR\.aqd' | grep Default)
# The Start menu's shortcuts, for every user or for this one, as msiexec decides.
shortcuts() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Brisolt.lnk' 2>/dev/null; }
rm -rf "$installed"
shortcuts | while read -r old; do rm -f "$old"; done
wine msiexec /i "$(winepath -w "$msi")" /qn </dev/null
check "installed: msiexec status" 0 "$?"
check "installed: among the installed programs" "yes" \
  "$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null </dev/null |
    grep -qi 'Brisolt' && echo yes)"
check "installed files" "LICENCE.txt README.txt brisolt-convert.exe brisolt.exe" \
  "$(listing "$installed")"
shortcut=$(shortcuts)
check "the Start menu shortcut to the window" "yes" \
  "$([ -n "$shortcut" ] && grep -qaF 'C:\Program Files\Brisolt\brisolt.exe' "$shortcut" && echo yes)"
exe='"C:\Program Files\Brisolt\brisolt.exe"'
check "Open with: the ProgID's command" \
  "HKEY_LOCAL_MACHINE\Software\Classes\Velnox.Brisolt.aqd\shell\open\command
    (Default)    REG_SZ    $exe \"%1\"" \
  "$(key 'HKLM\Software\Classes\Velnox.Brisolt.aqd\shell\open\command')"
check "Open with: the ProgID's icon" "    (Default)    REG_SZ    $exe,0" \
  "$(key 'HKLM\Software\Classes\Velnox.Brisolt.aqd\DefaultIcon' | tail -1)"
check "Open with: listed for .aqd" "    Velnox.Brisolt.aqd    REG_SZ    " \
  "$(key 'HKLM\Software\Classes\.aqd\OpenWithProgids' | tail -1)"
check "Open with: the default of .aqd left as it was" "$aqd_before" \
  "$(key 'HKCR\.aqd' | grep Default)"
for kind in Directory Drive; do
  check "Open in Brisolt on a ${kind,,}" \
    "    (Default)    REG_SZ    Open in Brisolt|    (Default)    REG_SZ    $exe \"%1\"" \
    "$(key "HKCR\\$kind\\shell\\Brisolt" | grep Default | paste -sd '|')"
done
check "a folder's other verbs and its default verb as they were" "$folder_verbs_before" \
  "$(key 'HKCR\Directory\shell' | grep -v -i brisolt)"

cp -r "$examples" "$work/data"
wine "C:\\Program Files\\Brisolt\\brisolt-convert.exe" "$(winepath -w "$work/data")" \
  >"$work/stdout" 2>&1 </dev/null
check "the installed program: status" 1 "$?"
check "the installed program: stdout" $'4 ".aqd" files\nXY03.AQD\nErrors in 1 files' \
  "$(cat "$work/stdout")"
check "the installed program: output lines" 7 "$(wc -l <"$work/data/output.txt")"

# The installed window, started once on a display of its own, and closed with Alt+F4; in a
# subshell, which a window that never came leaves, so that the removal below still runs.
window_exe="$installed/brisolt.exe"
data=$work/data
session_files=$work/session
(
  # The session's own files and clean-up stay in the subshell, as does its exit.
  work=$session_files
  mkdir -p "$work"
  source "$(dirname "$0")/../../ui/win32/wine_window_session.sh"
  start_window "$data"
  check "the installed window's caption" "Velnox Brisolt ver. 1.05 beta" \
    "$(xdotool getwindowname "$window" 2>/dev/null)"
  keys alt+F4
  ended_with "the installed window: closed with status 0" 0

  shell_verb() {  # shell_verb DESCRIPTION VERB PATH [CLASS]: the window the shell starts
    wine "$shell_verb" "${@:2}" </dev/null
    check "$1: the shell starts it" 0 "$?"
    window=$(window_named "$caption")
    check "$1: the window comes" "yes" "$([ -n "$window" ] && echo yes)"
    [ -n "$window" ] || return
    xdotool windowactivate --sync "$window" 2>/dev/null
    wait_for 'Memo1: 4 ".aqd" files'
    check "$1: the folder listed" $'AB01.AQD\nCD02.AQD\nEF04.AQD\nXY03.AQD' "$(field ListBox1)"
    keys alt+F4
    for _ in $(seq 50); do [ -z "$(xdotool search --name "^$caption\$")" ] && break; sleep 0.2; done
    check "$1: closed" "" "$(xdotool search --name "^$caption\$")"
  }
  # Wine's shell finds a folder's verbs only when told its class, as Explorer knows it.
  shell_verb "Open in Brisolt on a folder" Brisolt "$(winepath -w "$data")" Directory
  shell_verb "Open with Brisolt on a file" open "$(winepath -w "$data/AB01.aqd")" Velnox.Brisolt.aqd
  # A drive's root, which Explorer hands over as "Y:\".
  ln -sfn "$data" "$WINEPREFIX/dosdevices/y:"
  shell_verb "Open in Brisolt on a drive" Brisolt 'Y:\' Drive
  rm -f "$WINEPREFIX/dosdevices/y:"
  [ "$failures" -eq 0 ]
)
check "the installed window opens and closes" 0 "$?"

wine msiexec /x "$(winepath -w "$msi")" /qn </dev/null
check "removed: msiexec status" 0 "$?"
check "removed: nothing left in Program Files" "absent" "$([ -e "$installed" ] && echo present || echo absent)"
check "removed: the shortcut" "" "$(shortcuts)"
check "removed: no entry among the installed programs" "" \
  "$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null </dev/null |
    grep -i brisolt)"

check "removed: no ProgID" "" "$(key 'HKCR\Velnox.Brisolt.aqd')"
check "removed: not listed for .aqd" "" "$(key 'HKCR\.aqd' | grep -i brisolt)"
check "removed: no Open in Brisolt" "" \
  "$(key 'HKCR\Directory\shell\Brisolt')$(key 'HKCR\Drive\shell\Brisolt')"
check "removed: a folder's verbs as they were" "$folder_verbs_before" "$(key 'HKCR\Directory\shell')"

if [ "$failures" -eq 0 ]; then echo "packages: passed"; else exit 1; fi
