#!/usr/bin/env bash
# Builds Brisolt and runs every test, then the library's and brisolt-convert's tests again
# under AddressSanitizer with UndefinedBehaviorSanitizer, and under ThreadSanitizer; kills
# brisolt-convert at random moments; and runs the two fuzz targets on every vector path for two
# minutes in all. Prints how long each stage took at the end, also when one fails, and each fuzz
# run's figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

timings=()
fuzz_report=()
current=""
started=$SECONDS
PrintTimings() {
  echo "== Stages =="
  for timing in "${timings[@]}"; do echo "$timing"; done
  [ -z "$current" ] || printf '%5d s  %s  (failed)\n' $((SECONDS - started)) "$current"
  [ ${#fuzz_report[@]} -eq 0 ] || { echo "== Fuzzing =="; printf '%s\n' "${fuzz_report[@]}"; }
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

# fuzz_figures TARGET PATH LOG: one line of a fuzz run's figures, from libFuzzer's final
# report (-print_final_stats=1) and the run's processor time (the "cpu" line that fuzz adds):
# its inputs a second by the clock, as libFuzzer counts them, and per second of processor
# time, which a busy machine does not lower; how many it ran; and the coverage it ended with
# (edges, and the finer features libFuzzer tells apart).
fuzz_figures() {
  awk -v target="$1" -v path="$2" '
    $2 == "DONE"                               { for (i = 1; i < NF; ++i) if ($i == "cov:") cov = $(i + 1); else if ($i == "ft:") ft = $(i + 1) }
    $1 == "stat::number_of_executed_units:"    { runs = $2 }
    $1 == "stat::average_exec_per_sec:"        { rate = $2 }
    $1 == "stat::new_units_added:"             { added = $2 }
    $1 == "cpu"                                { cpu = $2 + $3 }
    END { printf "%s on %s: %d inputs a second (%d a second of processor time), %d inputs, coverage %d edges and %d features, %d new inputs\n", target, path, rate, (cpu > 0 ? runs / cpu : 0), runs, cov, ft, added }
  ' "$3"
}

# Each target once on every vector path the processor has, sharing the stage's two minutes;
# the corpus of each target grows in the build directory, the seeds in the tree stay as they are.
fuzz() {
  local fuzz_build=$root/build-fuzz
  cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DBRISOLT_FUZZ=ON -DBRISOLT_SANITIZE=address,undefined \
    -DBRISOLT_BUILD_UI=OFF >/dev/null
  cmake --build "$fuzz_build" -j2 --target record_fuzz convert_fuzz
  local paths
  paths=$("$fuzz_build/tests/fuzz/record_fuzz" -simd_paths)
  local seconds=$((120 / (2 * $(wc -w <<<"$paths"))))
  for target in record convert; do
    mkdir -p "$fuzz_build/corpus/$target"
    for path in $paths; do
      local log=$fuzz_build/$target.$path.log
      echo "${target}_fuzz on the $path path for $seconds s ($log)"
      local status=0 TIMEFORMAT='cpu %U %S'
      { time (cd "$fuzz_build" && BRISOLT_SIMD=$path UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -dict="$root/tests/fuzz/fuzz.dict" "corpus/$target" "$root/tests/fuzz/seeds/$target") \
        >"$log" 2>&1 || status=$?; } 2>>"$log"
      if [ "$status" -ne 0 ]; then
        tail -n 80 "$log"
        return 1
      fi
      fuzz_report+=("$(fuzz_figures "${target}_fuzz" "$path" "$log")")
      echo "${fuzz_report[-1]}"
    done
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
