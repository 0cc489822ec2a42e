#include "conversion/results_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brisolt {
namespace {

// Enough lines to fill several storage blocks and index chunks, with empty lines and lines
// longer than a block among them.
TEST(ResultsListTest, GivesBackEveryLineAcrossItsBlocks) {
  std::vector<std::string> lines;
  for (int i = 0; i < 700000; ++i) {
    if (i % 1000 == 0) {
      lines.emplace_back();
    } else if (i == 400000) {
      lines.emplace_back(5 << 20, 'x');
    } else {
      lines.push_back("line " + std::to_string(i));
    }
  }
  ResultsList results;
  for (const auto& line : lines) results.Append(line);

  ASSERT_EQ(results.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(results.Line(i), lines[i]) << "line " << i;
  }
  results.Clear();
  EXPECT_TRUE(results.empty());
  results.Append("again");
  EXPECT_EQ(results.Text(), "again\r\n");
}

TEST(ResultsListTest, ACountingListOnlyCounts) {
  ResultsList results(ResultsList::Storage::CountOnly);
  results.Append("a");
  results.Append("b");
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(results.Text(), "");
}

}  // namespace
}  // namespace brisolt
