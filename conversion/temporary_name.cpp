/*
 * Makes names of the form .brisolt-xxxxxxxx.tmp, each x drawn from 36 lowercase letters and digits
 * by a generator seeded once per process.
 */
#include "conversion/temporary_name.h"

#include <random>

namespace brisolt {

std::string TemporaryName() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".brisolt-";
  for (int i = 0; i < 8; ++i) name += kDigits[generator() % (sizeof kDigits - 1)];
  return name + ".tmp";
}

}  // namespace brisolt
