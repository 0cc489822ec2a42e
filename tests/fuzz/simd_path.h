#pragma once
// The vector path a fuzz run takes: the one BRISOLT_SIMD names, as for the program, else the
// fastest. A name that the processor or the build lacks would fall back to another path and
// fuzz that one twice, so it ends the run instead. -simd_paths prints the paths there are,
// one a line, and ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "conversion/record_scan.h"

namespace brisolt::fuzz {

inline void TakeSimdPath(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-simd_paths") != 0) continue;
    for (SimdPath path : AvailableSimdPaths()) std::printf("%s\n", SimdPathName(path));
    std::exit(0);
  }
  const char* wanted = std::getenv("BRISOLT_SIMD");
  const char* taken = SimdPathName(ActiveSimdPath());
  if (wanted != nullptr && std::strcmp(wanted, taken) != 0) {
    std::fprintf(stderr, "BRISOLT_SIMD=%s: no such path here (the fastest is %s)\n", wanted, taken);
    std::exit(2);
  }
  std::fprintf(stderr, "fuzzing the %s path\n", taken);
}

}  // namespace brisolt::fuzz
