#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and packs brisolt-convert.exe and the
# window brisolt.exe with the README (followed by the pages on Windows and on the command line)
# and the licence as text into build-windows/: the zip
# brisolt-<version>-windows-x64.zip and the x64 installer brisolt-<version>-windows-x64.msi.
#
# BRISOLT_RELEASE="1.06" (or "1.05" or "1.05 beta") builds and packs that release from the same
# sources, only the two programs, into $BRISOLT_WINDOWS_BUILD_DIR, as the upgrade test does.
# With BRISOLT_WINDOWS_PARTS_FROM naming a Windows build of these sources (brought up to date
# first), the programs link the parts it made, and only what names the release is built.
#
# Signing: with BRISOLT_SIGN_CERTIFICATE naming a PKCS#12 file (.pfx, the certificate with its
# key) and BRISOLT_SIGN_PASSWORD_FILE a file that holds its password, both programs and the
# MSI are signed with osslsigncode (SHA-256, time-stamped where BRISOLT_SIGN_TIMESTAMP_URL
# names a time-stamp server); without them the packages are made unsigned and this says so.
# The password goes to osslsigncode in that file, never on a command line or in a log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOLT_WINDOWS_BUILD_DIR:-$root/build-windows}
if [ -n "${BRISOLT_RELEASE:-}" ]; then
  parts=${BRISOLT_WINDOWS_PARTS_FROM:-}
  if [ -n "$parts" ]; then
    parts=$(cd "$parts" && pwd)
    cmake --build "$parts" -j2 --target conversion brisolt_convert_parts brisolt_window >/dev/null
  fi
  # Given empty too: the build folder would otherwise keep the parts of an earlier call.
  BRISOLT_WINDOWS_TARGETS="brisolt brisolt-convert" bash "$root/scripts/build-windows.sh" \
    -DBRISOLT_RELEASE="$BRISOLT_RELEASE" -DBRISOLT_PARTS_FROM="$parts"
else
  bash "$root/scripts/build-windows.sh"
fi

certificate=${BRISOLT_SIGN_CERTIFICATE:-}
password_file=${BRISOLT_SIGN_PASSWORD_FILE:-}
if [ -n "$certificate" ] || [ -n "$password_file" ]; then
  for given in "$certificate" "$password_file"; do
    [ -r "$given" ] && [ -f "$given" ] && continue
    echo "package-windows.sh: cannot sign: BRISOLT_SIGN_CERTIFICATE and BRISOLT_SIGN_PASSWORD_FILE must both name readable files (\"$given\" is none)" >&2
    exit 1
  done
fi
sign() {  # sign FILE: signed in place, or left as it is without a certificate
  [ -n "$certificate" ] || return 0
  local signed=$1.signed
  rm -f "$signed"
  osslsigncode sign -pkcs12 "$certificate" -readpass "$password_file" -h sha256 \
    -n "Brisolt" -i "$(cat "$build/packaging/home-page")" \
    ${BRISOLT_SIGN_TIMESTAMP_URL:+-ts "$BRISOLT_SIGN_TIMESTAMP_URL"} \
    -in "$1" -out "$signed" >/dev/null
  mv "$signed" "$1"
  echo "signed: $(basename "$1")"
}

name=$(cat "$build/packaging/package-name")
staging=$build/packaging/$name
rm -rf "$staging" "$build/$name.zip" "$build/$name.msi"
mkdir -p "$staging"
cp "$build/brisolt-convert.exe" "$build/brisolt.exe" "$staging/"
sign "$staging/brisolt-convert.exe"
sign "$staging/brisolt.exe"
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
sign "$build/$name.msi"
[ -n "$certificate" ] || echo "unsigned: no BRISOLT_SIGN_CERTIFICATE given"
ls -l "$build/$name.zip" "$build/$name.msi"
