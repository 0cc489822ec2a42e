#!/usr/bin/env bash
# Builds Brisolt and runs every test, then the library's and brisolt-convert's tests again
# under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer; kills
# brisolt-convert at random moments; and runs the two fuzz targets for about a minute each.
# Prints how long each stage took at the end, also when one fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

timings=()
current=""
started=$SECONDS
PrintTimings() {
  echo "== Stages =="
  for timing in "${timings[@]}"; do echo "$timing"; done
  [ -z "$current" ] || printf '%5d s  %s  (failed)\n' $((SECONDS - started)) "$current"
}
trap PrintTimings EXIT

# stage NAME COMMAND...: runs the command as one stage, timed; a failure ends the script.
stage() {
  current=$1
  started=$SECONDS
  echo "== $1 =="
  shift
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - started)) "$current")")
  current=""
}

run_ctest() { (cd "$1" && shift && env "$@" ctest -j2 --output-on-failure); }

fuzz() {
  local fuzz_build=$root/build-fuzz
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
}

stage "Packages" bash "$root/scripts/install-deps.sh" "${test_packages[@]}"
stage "Build" bash "$root/scripts/build.sh"
stage "Tests" run_ctest "$root/build"
stage "brisolt-convert killed at random moments" \
  bash "$root/tests/cli/kill_test.sh" "$root/build/brisolt-convert" "$root"
stage "Windows build and tests under wine" bash "$root/scripts/test-windows.sh"
stage "Build with AddressSanitizer and UndefinedBehaviorSanitizer" \
  env BRISOLT_BUILD_DIR="$root/build-sanitize" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=address,undefined -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
stage "Tests with AddressSanitizer and UndefinedBehaviorSanitizer" \
  run_ctest "$root/build-sanitize" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
stage "Build with ThreadSanitizer" \
  env BRISOLT_BUILD_DIR="$root/build-tsan" bash "$root/scripts/build.sh" \
  -DBRISOLT_SANITIZE=thread -DBRISOLT_BUILD_UI=OFF -DCMAKE_BUILD_TYPE=Debug
stage "Tests with ThreadSanitizer" run_ctest "$root/build-tsan" TSAN_OPTIONS=halt_on_error=1
stage "Fuzzing with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer" fuzz
