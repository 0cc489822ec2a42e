#!/usr/bin/env bash
# Upgrades of the MSI under wine's msiexec, through three releases built from the same sources
# as real ones differ (number, stage, the files' versions): installed into a folder of the
# user's, installed again, upgraded twice (once while the window runs), an older release refused
# in the installer's own box, and removed once the window has closed as Restart Manager asks. Installed apps keeps one entry throughout, the folder
# holds the newest release's files, and the removal leaves nothing.
# upgrade_test.sh BETA_MSI FINAL_MSI NEXT_MSI WINDOW_TEXTS_EXE END_SESSION_EXE, under $WINEPREFIX
set -u
beta=$(realpath "$1")
final=$(realpath "$2")
next=$(realpath "$3")
window_texts=$(realpath "$4")
end_session=$(realpath "$5")

source "$(dirname "$0")/../../check.sh"
folder="$WINEPREFIX/drive_c/Tools/Bris olt"
window_exe=$folder/brisolt.exe
source "$(dirname "$0")/../../ui/win32/wine_window_session.sh"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisolt'
msiexec() {  # msiexec ARGS...: sets status; an MSI is named by its Linux path
  local arguments=() argument
  for argument in "$@"; do
    [[ $argument == /* && -f $argument ]] && argument=$(winepath -w "$argument")
    arguments+=("$argument")
  done
  wine msiexec "${arguments[@]}" </dev/null >/dev/null 2>&1
  status=$?
}
# Installed apps as wine's own lists it: key and name, one entry a line.
entries() { wine uninstaller --list </dev/null 2>/dev/null | tr -d '\r' | grep -i brisolt; }
entry() {  # entry VALUE: the value of Brisolt's entry in Installed apps
  wine reg query "$uninstall_key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
packed() { echo "$(dirname "$1")/packaging/$(basename "$1" .msi)"; }  # what an MSI holds
same_files() {  # same_files MSI: the folder holds that MSI's files, byte for byte, and no other
  local file
  [ "$(listing "$folder")" = "LICENCE.txt README.txt brisolt-convert.exe brisolt.exe" ] || return 1
  for file in LICENCE.txt README.txt brisolt-convert.exe brisolt.exe; do
    cmp -s "$folder/$file" "$(packed "$1")/$file" || return 1
  done
}
installed() {  # installed DESCRIPTION MSI VERSION_TEXT: what Installed apps and the folder show
  check "$1: one entry in Installed apps" "Brisolt|||Brisolt" "$(entries)"
  check "$1: the version as the program names it" "$3" "$(entry DisplayVersion)"
  check "$1: the icon" 'C:\Tools\Bris olt\brisolt.exe' "$(entry DisplayIcon)"
  check "$1: the home page" "$(cat "$(dirname "$2")/packaging/home-page")" "$(entry URLInfoAbout)"
  check "$1: the folder the user chose" 'C:\Tools\Bris olt\' "$(entry InstallLocation)"
  check "$1: that release's files" "yes" "$(same_files "$2" && echo yes)"
  check "$1: --version" "brisolt-convert $3" \
    "$(wine "$folder/brisolt-convert.exe" --version </dev/null 2>/dev/null | tr -d '\r')"
  check "$1: nothing in Program Files" "absent" \
    "$([ -e "$WINEPREFIX/drive_c/Program Files/Brisolt" ] && echo present || echo absent)"
}
# Files in use are replaced or removed when the system starts again, as Windows does them.
restart_system() { wineboot -r </dev/null >/dev/null 2>&1; wineserver -w; }

for msi in "$next" "$final" "$beta"; do msiexec /x "$msi" /qn; done  # none left from before
rm -rf "$folder"

msiexec /i "$beta" /qn 'INSTALLDIR=C:\Tools\Bris olt\'
check "1.05 beta into a folder of the user's: status" 0 "$status"
installed "1.05 beta" "$beta" "1.05 beta"
msiexec /i "$beta" /qn
check "the same release again: status" 0 "$status"
installed "the same release again" "$beta" "1.05 beta"

msiexec /i "$final" /qn
check "1.05 over 1.05 beta: status" 0 "$status"
installed "1.05 over 1.05 beta" "$final" "1.05"

# An upgrade while the window runs: what is not in use is replaced at once; the running
# brisolt.exe stays as it is until the system starts again, and msiexec says so with 3010.
mkdir "$work/data"
launch_window "$work/data"
check "the installed 1.05 window runs" "yes" "$([ -n "$window" ] && echo yes)"
msiexec /i "$next" /qn
check "1.06 while the window runs: 3010, a restart needed (the shell shows its low byte)" \
  $((3010 % 256)) "$status"
check "1.06 while the window runs: the window goes on" "yes" "$(kill -0 "$app" && echo yes)"
check "1.06 while the window runs: brisolt-convert is the new one" "brisolt-convert 1.06" \
  "$(wine "$folder/brisolt-convert.exe" --version </dev/null 2>/dev/null | tr -d '\r')"
check "1.06 while the window runs: the running brisolt.exe not yet" "yes" \
  "$(cmp -s "$folder/brisolt.exe" "$(packed "$final")/brisolt.exe" && echo yes)"
keys alt+F4
ended_with "the 1.05 window closed after the upgrade" 0
restart_system
installed "1.06 after the restart" "$next" "1.06"

# An older release is refused in the installer's box, before anything is removed.
(wine msiexec /i "$(winepath -w "$final")" </dev/null >/dev/null 2>&1) &
installer=$!
refusal=
for _ in $(seq 100); do
  refusal=$(wine "$window_texts" "Install Failed" </dev/null 2>/dev/null | tr -d '\r' | grep '^Static: .')
  [ -n "$refusal" ] && break
  sleep 0.2
done
check "1.05 over 1.06: the installer's box" \
  "Static: A newer release of Brisolt is installed already. Remove it first in Installed apps to install 1.05." \
  "$refusal"
xdotool search --name '^Install Failed$' windowactivate --sync 2>/dev/null
keys Return
wait "$installer"
check "1.05 over 1.06: the installer fails (1603's low byte)" $((1603 % 256)) "$?"
installed "1.06 after the refused 1.05" "$next" "1.06"

# Removed while the window runs: Windows Installer has Restart Manager ask the window to
# close first, which wine's msiexec leaves out; end_session asks as it does.
launch_window "$work/data"
check "the window asked to close as Restart Manager asks" "may close: yes" \
  "$(wine "$end_session" "$caption" </dev/null 2>/dev/null | tr -d '\r')"
ended_with "the window closed for the installer: status 0" 0
msiexec /x "$next" /qn
check "removed: status" 0 "$status"
check "removed: no entry" "" "$(entries)"
check "removed: the folder gone" "absent" "$([ -e "$folder" ] && echo present || echo absent)"
check "removed: no key of the entry" "" "$(entry DisplayName)"

[ "$failures" -eq 0 ] && echo "upgrade_test: all passed"
[ "$failures" -eq 0 ]
