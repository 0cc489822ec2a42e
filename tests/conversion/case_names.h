#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace brisolt {

// A table case's name for the test's own name: its description, letters and digits only.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
  std::string name;
  for (const char* c = test.param.name; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

}  // namespace brisolt
