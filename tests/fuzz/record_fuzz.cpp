// The line reader and the record functions against the plain form of the rules: any
// difference stops the fuzzer. The reader reads a file in memory (memory_files.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/input_file.h"
#include "conversion/long_result_line.h"
#include "conversion/record.h"
#include "memory_files.h"
#include "plain_rules.h"
#include "simd_path.h"

namespace {

void Check(bool same, const char* what, const std::string& line) {
  if (same) return;
  std::fprintf(stderr, "mismatch in %s on a line of %zu bytes\n", what, line.size());
  std::abort();
}

// The reader's lines of a file that holds bytes.
std::vector<std::string> ReadLines(const std::string& bytes) {
  brisolt::memory_files::Reset();
  brisolt::memory_files::MakeFile("/F.AQD", bytes);
  brisolt::InputFile input("/F.AQD", "F.AQD");
  std::vector<std::string> lines;
  do {
    lines.emplace_back(input.ReadLine());
  } while (!input.AtEnd());
  if (!input.ReadLine().empty()) std::abort();  // past the end: an empty line
  input.Close();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  brisolt::fuzz::TakeSimdPath(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = ReadLines(bytes);
  Check(lines == brisolt::plain::Lines(bytes), "the line reader", bytes);

  std::string buffer;
  for (const std::string& line : lines) {
    Check(brisolt::CountMissingValues(line) == brisolt::plain::CountMissingValues(line),
          "CountMissingValues", line);
    const std::string plain = brisolt::plain::ConvertRecord(line);
    Check(brisolt::ConvertRecord(line) == plain, "ConvertRecord", line);
    const std::size_t resultSize = brisolt::WriteResultLine(line, buffer);
    const std::string result = buffer.substr(0, resultSize);
    Check(result == brisolt::plain::Uppercase(plain), "WriteResultLine", line);
    std::string pieced;
    const std::size_t stretch = size == 0 ? 1 : data[0] % 8 + 1;
    brisolt::WriteLongResultLine(line, stretch, [&](std::string_view piece) { pieced += piece; });
    Check(pieced == result, "WriteLongResultLine", line);
  }
  return 0;
}
