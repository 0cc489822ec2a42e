#!/usr/bin/env bash
# Builds Brisolt and runs every test, then the library's and brisolt-convert's tests again
# under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer; kills
# brisolt-convert at random moments; and runs the two fuzz targets for about a minute each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/install-deps.sh" "${test_packages[@]}"

bash "$root/scripts/build.sh"
(cd "$root/build" && ctest -j2 --output-on-failure)

echo "== brisolt-convert killed at random moments =="
bash "$root/tests/cli/kill_test.sh" "$root/build/brisolt-convert" "$root"

echo "== Again with AddressSanitizer and UndefinedBehaviorSanitizer =="
BRISOLT_BUILD_DIR="$root/build-sanitize" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=address,undefined -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j2 --output-on-failure)

echo "== Again with ThreadSanitizer =="
BRISOLT_BUILD_DIR="$root/build-tsan" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=thread -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1 ctest -j2 --output-on-failure)

echo "== Fuzzing with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer =="
fuzz_build=$root/build-fuzz
cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DBRISOLT_FUZZ=ON -DBRISOLT_SANITIZE=address,undefined \
  -DBRISOLT_BUILD_UI=OFF >/dev/null
cmake --build "$fuzz_build" -j2 --target record_fuzz convert_fuzz
for target in record convert; do
  # The corpus grows in the build directory; the seeds in the tree stay as they are.
  mkdir -p "$fuzz_build/corpus/$target"
  (cd "$fuzz_build" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "tests/fuzz/${target}_fuzz" -max_total_time=60 -print_final_stats=1 \
    -dict="$root/tests/fuzz/fuzz.dict" "corpus/$target" "$root/tests/fuzz/seeds/$target")
done
