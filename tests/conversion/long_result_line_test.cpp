#include "conversion/long_result_line.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/record.h"

namespace brisolt {
namespace {

std::string Pieced(std::string_view record, std::size_t stretchSize) {
  std::string result;
  WriteLongResultLine(record, stretchSize, [&](std::string_view piece) { result += piece; });
  return result;
}

std::string Whole(std::string_view record) {
  std::string buffer;
  return buffer.substr(0, WriteResultLine(record, buffer));
}

// Every field long or short, the commas short of nine, field 10 "N/A" or holding commas:
// each with stretches as short as one byte, so that marks stand in nearly everywhere.
TEST(LongResultLineTest, GivesTheBytesOfWriteResultLine) {
  const std::string big(40, 'q');
  const std::string records[] = {
      "",
      "abc",
      "x,y",
      "\"ab\",2,3,\"4\",5,6,7,8,9,10",
      "\"ab\",2,3,\"4\",5,6,7,8,9,N/A",
      "\"ab\",2,3,\"4\",5,6,7,8,9,n/a",
      "\"" + big + "\"," + big + "," + big + ",\"" + big + "\"," + big + "," + big + "," + big +
          "," + big + "," + big + "," + big + "," + big,
      big + "," + big,
      "\"" + big + "\",2,3",
      "\"ab\",2,3,\"4\",5,6,7,8",
      "\"ab\",2,3,\"4\",5,6,7,8," + big,
      "a,,,,,,,,,N/A",
      "\x01\x02\x10,\x11," + big,
  };
  for (const std::string& record : records) {
    for (std::size_t stretch : {1, 2, 3, 7, 100}) {
      EXPECT_EQ(Pieced(record, stretch), Whole(record)) << record << " stretch " << stretch;
    }
  }
}

}  // namespace
}  // namespace brisolt
