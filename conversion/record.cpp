#include "conversion/record.h"

#include <cstring>

#include "conversion/text.h"

namespace brisolt {
namespace {

constexpr std::string_view kMissingValue = "N/A";
constexpr int kCommaTableSize = 9;

// 1-based positions of the first nine commas; 0 where the line has none.
struct CommaTable {
  std::ptrdiff_t c[kCommaTableSize + 1] = {};

  explicit CommaTable(std::string_view line) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* from = begin;
    for (int k = 1; k <= kCommaTableSize && from < end; ++k) {
      const auto* comma = static_cast<const char*>(std::memchr(from, ',', end - from));
      if (comma == nullptr) break;
      c[k] = comma - begin + 1;
      from = comma + 1;
    }
  }
};

}  // namespace

std::size_t CountMissingValues(std::string_view line) {
  std::size_t count = 0;
  for (auto at = line.find(kMissingValue); at != std::string_view::npos;
       at = line.find(kMissingValue, at + 1)) {
    ++count;
  }
  return count;
}

void AppendConvertedRecord(std::string_view line, std::string& out) {
  const CommaTable table(line);
  const std::ptrdiff_t* c = table.c;
  const auto length = static_cast<std::ptrdiff_t>(line.size());

  const std::string_view f1 = Substring(line, 2, c[1] - 3);
  const std::string_view f4 = Substring(line, c[3] + 2, c[4] - c[3] - 3);
  const std::string_view f7 = Substring(line, c[6] + 1, c[7] - c[6] - 1);
  const std::string_view f8 = Substring(line, c[7] + 1, c[8] - c[7] - 1);
  const std::string_view f9 = Substring(line, c[8] + 1, c[9] - c[8] - 1);
  const std::string_view f3 = Substring(line, c[2] + 1, c[3] - c[2] - 1);
  std::string_view f10 = Substring(line, c[9] + 1, length - c[9]);
  if (f10 == kMissingValue) f10 = "0";

  out.append(f1).append(",D,").append(f4);
  for (std::string_view field : {f7, f8, f9, f3, f10}) out.append(1, ',').append(field);
}

std::string ConvertRecord(std::string_view line) {
  std::string result;
  AppendConvertedRecord(line, result);
  return result;
}

}  // namespace brisolt
