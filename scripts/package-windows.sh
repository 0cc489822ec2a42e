#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and packs brisolt-convert.exe and the
# window brisolt.exe with the README (followed by the pages on Windows and on the command line)
# and the licence as text into build-windows/: the zip
# brisolt-<version>-windows-x64.zip and the x64 installer brisolt-<version>-windows-x64.msi.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOLT_WINDOWS_BUILD_DIR:-$root/build-windows}
bash "$root/scripts/build-windows.sh"

name=$(cat "$build/packaging/package-name")
staging=$build/packaging/$name
rm -rf "$staging" "$build/$name.zip" "$build/$name.msi"
mkdir -p "$staging"
cp "$build/brisolt-convert.exe" "$build/brisolt.exe" "$staging/"
# Text files as Windows editors expect them: CR LF line ends. The README points to pages that
# the package has no folder for: the two that a Windows user needs follow it.
for page in README.md docs/windows.md docs/command-line.md; do cat "$root/$page"; echo; done |
  sed 's/$/\r/' >"$staging/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/LICENCE.txt"
# Time stamps of the last commit, so that a build of one commit packs the same bytes.
touch -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)" "$staging"/*
(cd "$build/packaging" && zip -qX -r "$build/$name.zip" "$name")
# The installer's files are named relative to where wixl runs.
(cd "$staging" && wixl -a x64 -o "$build/$name.msi" "$build/packaging/brisolt.wxs")
ls -l "$build/$name.zip" "$build/$name.msi"
