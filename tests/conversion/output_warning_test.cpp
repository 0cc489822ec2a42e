/*
 * Checks OutputJoinsListing, which takes the listed folder and an output name and returns a
 * warning only when the output would be picked up as an input by the next listing. Each case
 * spells the output in a different way (bare, through "./", absolute, through a link, in other
 * letter case, in another folder) and says whether a warning is expected. The warning's text is
 * then checked word for word against the name as it was passed.
 */
#include "conversion/output_warning.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace brisolt {
namespace {

// A leading "%" in outputName stands for the second folder, which holds a link named "link" to the
// listed one.
struct WarningCase {
  const char* name;
  const char* outputName;  // "@" stands for the folder listed
  bool warned;
};

class OutputWarningTest : public ::testing::TestWithParam<WarningCase> {
 protected:
  void SetUp() override {
    // The subfolder and the link must exist before any case runs. "%/link/out.aqd" names a file of
    // the listed folder by another path and is expected to warn, so links are followed, while
    // "sub/out.aqd" is expected not to.
    ASSERT_EQ(::mkdir((dir_.path() + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir_.path().c_str(), (other_.path() + "/link").c_str()), 0);
  }
  testing::TempDir dir_;
  testing::TempDir other_;
};

TEST_P(OutputWarningTest, WarnsOfAnOutputTheNextListingWouldTake) {
  std::string name = GetParam().outputName;
  if (name.front() == '@') name = dir_.path() + name.substr(1);
  if (name.front() == '%') name = other_.path() + name.substr(1);
  const auto warning = OutputJoinsListing(dir_.path(), name);
  ASSERT_EQ(warning.has_value(), GetParam().warned) << name;
  if (warning) {
    EXPECT_EQ(std::string(warning->what()),
              "The output \"" + name +
                  "\" ends in \".aqd\" and lies in the folder listed: the next listing will "
                  "take it as an input");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, OutputWarningTest,
                         ::testing::Values(WarningCase{"TheDefault", "output.txt", false},
                                           WarningCase{"AqdInTheFolder", "out.aqd", true},
                                           WarningCase{"AnyCase", "OUT.AqD", true},
                                           WarningCase{"ThroughDot", "./out.aqd", true},
                                           WarningCase{"AbsoluteInTheFolder", "@/out.aqd", true},
                                           WarningCase{"ThroughALinkToTheFolder", "%/link/out.aqd",
                                                       true},
                                           WarningCase{"InASubfolder", "sub/out.aqd", false},
                                           WarningCase{"InAnotherFolder", "%/out.aqd", false},
                                           WarningCase{"OnlyTheExtension", ".aqd", true},
                                           WarningCase{"AqdInsideTheName", "out.aqd.txt", false},
                                           WarningCase{"TooShort", "aqd", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace brisolt
