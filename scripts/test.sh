#!/usr/bin/env bash
# Builds Brisolt and runs every test, then the library's and brisolt-convert's tests again
# under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/install-deps.sh" "${test_packages[@]}"

bash "$root/scripts/build.sh"
(cd "$root/build" && ctest -j2 --output-on-failure)

echo "== Again with AddressSanitizer and UndefinedBehaviorSanitizer =="
BRISOLT_BUILD_DIR="$root/build-sanitize" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=address,undefined -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j2 --output-on-failure)

echo "== Again with ThreadSanitizer =="
BRISOLT_BUILD_DIR="$root/build-tsan" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=thread -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1 ctest -j2 --output-on-failure)
