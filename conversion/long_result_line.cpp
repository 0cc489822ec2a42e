#include "conversion/long_result_line.h"

#include <string>
#include <vector>

#include "conversion/record.h"
#include "conversion/text.h"

namespace brisolt {
namespace {

constexpr int kFieldsCut = 10;  // the first nine commas decide every piece
constexpr std::size_t kMarkFill = 4;
constexpr char kFirstIndex = 0x10;  // no letter, comma or line end, so reshaping keeps it

struct Stretch {
  std::size_t begin;
  std::size_t size;
};

// The record with every long stretch replaced by kMarkFill bytes of fill and its index.
// A stretch leaves the first and last byte of its field, which fields 1 and 4 lose, so a
// piece of the result holds a mark whole or not at all; and only a field longer than "N/A"
// has one, so that field 10 is the marker in the record exactly when it is in the stand-in.
std::string StandIn(std::string_view record, std::size_t stretchSize, char fill,
                    std::vector<Stretch>& stretches) {
  std::string shortened;
  stretches.clear();
  std::size_t begin = 0;
  for (int field = 1; field <= kFieldsCut; ++field) {
    std::size_t end = field < kFieldsCut ? record.find(',', begin) : std::string_view::npos;
    if (end == std::string_view::npos) end = record.size();
    if (end - begin >= stretchSize + 2 && end - begin > kMarkFill) {
      shortened += record[begin];
      shortened.append(kMarkFill, fill);
      shortened += static_cast<char>(kFirstIndex + static_cast<char>(stretches.size()));
      shortened += record[end - 1];
      stretches.push_back(Stretch{begin + 1, end - begin - 2});
    } else {
      shortened.append(record.substr(begin, end - begin));
    }
    if (end == record.size()) break;
    shortened += ',';
    begin = end + 1;
  }
  return shortened;
}

void PutUppercased(std::string_view bytes, const std::function<void(std::string_view)>& sink) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string chunk;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    chunk.assign(bytes.substr(at, kChunk));
    AsciiUppercaseBytes(chunk.data(), chunk.size());
    sink(chunk);
  }
}

}  // namespace

void WriteLongResultLine(std::string_view record, std::size_t stretchSize,
                         const std::function<void(std::string_view)>& sink) {
  if (stretchSize == 0) stretchSize = 1;
  std::vector<Stretch> stretches;
  const std::string first = StandIn(record, stretchSize, '\x01', stretches);
  const std::string second = StandIn(record, stretchSize, '\x02', stretches);
  std::string a, b;
  const std::size_t size = WriteResultLine(first, a);
  WriteResultLine(second, b);
  // The two results differ exactly where a mark's fill came out.
  std::size_t from = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] == b[i]) continue;
    if (i > from) sink(std::string_view(a.data() + from, i - from));
    const Stretch& stretch = stretches[static_cast<std::size_t>(a[i + kMarkFill] - kFirstIndex)];
    PutUppercased(record.substr(stretch.begin, stretch.size), sink);
    i += kMarkFill;
    from = i + 1;
  }
  if (size > from) sink(std::string_view(a.data() + from, size - from));
}

}  // namespace brisolt
