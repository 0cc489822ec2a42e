#!/usr/bin/env bash
# Signing the Windows packages: signing_test.sh PACKAGE_SCRIPT BUILD_DIR. Without a certificate
# package-windows.sh says "unsigned"; with a throwaway self-signed one made here (its password
# in a file) it signs both programs and the MSI, osslsigncode verifies each against that
# certificate, and a copy with one byte changed fails verification. The password appears in
# no command line that ps could show and in nothing printed.
set -u
package=$(realpath "$1")
build=$(realpath "$2")

source "$(dirname "$0")/../../check.sh"

BRISOLT_WINDOWS_BUILD_DIR=$build bash "$package" >"$work/unsigned.log" 2>&1
check "without a certificate: status" 0 "$?"
check "without a certificate: says so" "unsigned: no BRISOLT_SIGN_CERTIFICATE given" \
  "$(grep '^unsigned' "$work/unsigned.log")"

password="throwaway-$RANDOM$RANDOM"
printf '%s\n' "$password" >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Brisolt test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/certificate.pem" \
  >/dev/null 2>&1
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" \
  -passout "file:$work/password" -out "$work/signer.pfx" >/dev/null 2>&1
check "the throwaway certificate" "yes" "$([ -s "$work/signer.pfx" ] && echo yes)"

BRISOLT_WINDOWS_BUILD_DIR=$build BRISOLT_SIGN_CERTIFICATE=$work/signer.pfx \
  BRISOLT_SIGN_PASSWORD_FILE=$work/password bash -x "$package" >"$work/signed.log" 2>&1
check "signed: status" 0 "$?"
check "signed: what it signed" $'signed: brisolt-convert.exe\nsigned: brisolt.exe\nsigned: '"$(cat "$build/packaging/package-name").msi" \
  "$(grep '^signed' "$work/signed.log")"
# bash -x shows every command line the script ran, osslsigncode's among them.
check "the password in no command line or log" "" "$(grep -F "$password" "$work/signed.log")"
check "signed: no \"unsigned\"" "" "$(grep '^unsigned' "$work/signed.log")"

name=$(cat "$build/packaging/package-name")
verify() { osslsigncode verify -CAfile "$work/certificate.pem" -in "$1" >"$work/verify.log" 2>&1; }
for file in "$build/packaging/$name/brisolt-convert.exe" "$build/packaging/$name/brisolt.exe" \
    "$build/$name.msi"; do
  verify "$file"
  check "$(basename "$file"): the signature verifies" 0 "$?"
  # One byte in the middle, far from the signature at the end of a program or in its stream.
  cp "$file" "$work/changed"
  size=$(stat -c %s "$file")
  at=$((size / 3))
  byte=$(od -An -tu1 -j "$at" -N1 "$work/changed" | tr -d ' ')
  printf "\\x$(printf %02x $(((byte + 1) % 256)))" |
    dd of="$work/changed" bs=1 seek="$at" conv=notrunc status=none
  check "$(basename "$file"): the copy differs in one byte" 1 "$(cmp -l "$file" "$work/changed" | wc -l)"
  verify "$work/changed"
  changed_status=$?
  check "$(basename "$file"): one byte changed fails verification" "fails" \
    "$([ "$changed_status" -ne 0 ] && echo fails)"
done
check "the zip holds the signed programs" "yes" \
  "$(unzip -p "$build/$name.zip" "$name/brisolt.exe" | cmp -s - "$build/packaging/$name/brisolt.exe" && echo yes)"

[ "$failures" -eq 0 ] && echo "signing_test: all passed"
[ "$failures" -eq 0 ]
