#!/usr/bin/env bash
# Cross-builds the Windows programs (64-bit, static, stripped) into build-windows/ (or the
# directory in $BRISOLT_WINDOWS_BUILD_DIR) with mingw-w64: brisolt-convert.exe, the window
# brisolt.exe and the tests, or only the targets named in $BRISOLT_WINDOWS_TARGETS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BRISOLT_WINDOWS_BUILD_DIR:-$root/build-windows}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null
cmake --build "$build_dir" -j2 ${BRISOLT_WINDOWS_TARGETS:+--target $BRISOLT_WINDOWS_TARGETS}
