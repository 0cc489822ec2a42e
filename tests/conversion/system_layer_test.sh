#!/usr/bin/env bash
# The library's system layer is the seam for a second platform: every header of the library
# compiles for Windows (MinGW-w64, syntax only), and no file of it outside conversion/posix/
# and conversion/win32/ includes a system header.
# Usage: system_layer_test.sh SOURCE_ROOT
set -uo pipefail
root=$1
status=0

compiler=
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null; then compiler=$candidate; break; fi
done
if [ -z "$compiler" ]; then
  echo "FAIL: no x86_64-w64-mingw32-g++ to compile the headers for Windows;" \
    "install g++-mingw-w64-x86-64-posix (bash scripts/install-deps.sh)" >&2
  exit 1
fi

for header in "$root"/conversion/*.h; do
  if ! echo "#include \"conversion/${header##*/}\"" |
    "$compiler" -std=c++17 -fsyntax-only -I"$root" -x c++ -; then
    echo "FAIL: ${header#"$root"/} does not compile for Windows with $compiler" >&2
    status=1
  fi
done

pattern='#include <(unistd|fcntl|dirent|poll|signal|pthread|windows|aclapi|sddl|io)\.h>|#include <(sys|linux|acl)/'
while IFS= read -r file; do
  case ${file#"$root"/} in
    conversion/posix/* | conversion/win32/*) ;;
    *) echo "FAIL: ${file#"$root"/} includes a system header outside the platform folders" >&2; status=1 ;;
  esac
done < <(grep -l -E "$pattern" -r "$root/conversion")

[ "$status" -eq 0 ] && echo "every header of the library compiles with $compiler; system headers only in conversion/posix/ and conversion/win32/"
exit "$status"
