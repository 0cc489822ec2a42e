#!/usr/bin/env bash
# The Windows packages: package_test.sh ZIP MSI EXAMPLES_DIR, under the wine prefix of
# $WINEPREFIX. The zip holds the two programs, the README and the licence; the MSI installs
# silently into Program Files with a Start menu shortcut for the window, the installed
# converter converts the examples, the installed window opens on a display of its own and
# closes, and it is removed again without a trace.
set -u
zip=$1
msi=$2
examples=$3

source "$(dirname "$0")/../../check.sh"

base=$(basename "$zip" .zip)
check "the zip's files" \
  "$base/ $base/LICENCE.txt $base/README.txt $base/brisolt-convert.exe $base/brisolt.exe" \
  "$(unzip -Z1 "$zip" | sort | tr '\n' ' ' | sed 's/ $//')"

installed="$WINEPREFIX/drive_c/Program Files/Brisolt"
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

if [ "$failures" -eq 0 ]; then echo "packages: passed"; else exit 1; fi
