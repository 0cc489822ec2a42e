/*
 * Checks how ShowFiles turns a directory's entries whose names end in ".aqd", in any case, into
 * the file list, count text and Convert switch of MainViews, and how StartFresh clears them. Each
 * test makes a TempDir, writes names into it and compares the shown names and the names on disk,
 * taken in list order by the two helpers below. A listing that fails is checked by its
 * ConversionError message and by what it leaves in the views. StartFresh is tested last because it
 * changes what a later failed listing leaves behind.
 */
#include "conversion/show_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "conversion/conversion_error.h"
#include "conversion_fixture.h"
#include "temp_dir.h"

namespace brisolt {
namespace {

// Shown and OnDisk take the two names of each entry in list order, so that a test can compare the
// order as well as the names.
std::vector<std::string> Shown(const MainViews& views) {
  std::vector<std::string> names;
  for (const auto& entry : views.fileList) names.push_back(entry.shownName);
  return names;
}

std::vector<std::string> OnDisk(const MainViews& views) {
  std::vector<std::string> names;
  for (const auto& entry : views.fileList) names.push_back(entry.nameOnDisk);
  return names;
}

// "notes.txt", a bare "aqd" and "b.aqd.bak" are left out, and the sort goes by the shown name:
// ".HIDDEN.AQD" comes first because '.' (0x2E) sorts before 'A' (0x41).
TEST(ShowFilesTest, ListsEveryAqdEntrySortedAndUppercased) {
  testing::TempDir dir;
  dir.Write("x.aqd", "");
  dir.Write("Cd02.AQD", "");
  dir.Write("ab01.aqd", "");
  dir.Write(".hidden.Aqd", "");
  dir.Write("notes.txt", "");
  dir.Write("aqd", "");
  dir.Write("b.aqd.bak", "");
  // A directory and a dangling symbolic link are expected in the list too, so entries are chosen
  // by their name and not by their type.
  ASSERT_EQ(::mkdir(dir.PathOf("sub.aqd").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("nowhere", dir.PathOf("dangling.aqd").c_str()), 0);

  MainViews views;
  ShowFiles(views, dir.path());
  EXPECT_EQ(Shown(views), (std::vector<std::string>{".HIDDEN.AQD", "AB01.AQD", "CD02.AQD",
                                                    "DANGLING.AQD", "SUB.AQD", "X.AQD"}));
  EXPECT_EQ(OnDisk(views), (std::vector<std::string>{".hidden.Aqd", "ab01.aqd", "Cd02.AQD",
                                                     "dangling.aqd", "sub.aqd", "x.aqd"}));
  EXPECT_EQ(views.countDisplay, "6 \".aqd\" files");
  EXPECT_TRUE(views.conversionEnabled);

  // Listing the same directory a second time must give the same order.
  const std::vector<std::string> firstListing = OnDisk(views);
  ShowFiles(views, dir.path());
  EXPECT_EQ(OnDisk(views), firstListing);
}

// All three names uppercase to "AB01.AQD", so the order on disk shows how ties are broken: by byte
// order of the name on disk, where 'A' and 'B' sort before 'a' and 'b'.
TEST(ShowFilesTest, KeepsNamesThatDifferOnlyInCaseApartInAFixedOrder) {
  testing::TempDir dir;
  for (const char* name : {"ab01.aqd", "AB01.AQD", "Ab01.aqd"}) dir.Write(name, "");
  MainViews views;
  ShowFiles(views, dir.path());
  EXPECT_EQ(Shown(views), (std::vector<std::string>(3, "AB01.AQD")));
  EXPECT_EQ(OnDisk(views), (std::vector<std::string>{"AB01.AQD", "Ab01.aqd", "ab01.aqd"}));
  EXPECT_EQ(views.countDisplay, "3 \".aqd\" files");
}

// The failed listing keeps the switch on from the first listing, but it leaves one empty entry and
// a count of 1.
TEST(ShowFilesTest, WithoutAnyEntryLeavesOneEmptyEntryAndTheRestAsItWas) {
  testing::TempDir full;
  full.Write("ab01.aqd", "");
  testing::TempDir empty;
  empty.Write("readme.txt", "");

  MainViews views;
  ShowFiles(views, full.path());
  EXPECT_THROW_MSG(ShowFiles(views, empty.path()), ConversionError,
                   "In Brisolt`s directory \"" + empty.path() + "\" there are no \".aqd\" files");
  ASSERT_EQ(views.fileList.size(), 1u);
  EXPECT_EQ(views.fileList[0].shownName, "");
  EXPECT_EQ(views.fileList[0].nameOnDisk, "");
  EXPECT_EQ(views.countDisplay, "1 \".aqd\" files");
  EXPECT_TRUE(views.conversionEnabled);
}

// The message ends with the system's reason, and even with no listing before it the list holds one
// entry and Convert stays off.
TEST(ShowFilesTest, ADirectoryThatCannotBeSearchedIsNamedWithTheReason) {
  MainViews views;
  EXPECT_THROW_MSG(ShowFiles(views, "/nonexistent-brisolt-dir"), ConversionError,
                   "Cannot search Brisolt`s directory \"/nonexistent-brisolt-dir\" for \".aqd\" "
                   "files: No such file or directory");
  EXPECT_EQ(views.fileList.size(), 1u);
  EXPECT_FALSE(views.conversionEnabled);
}

// Another folder: nothing of the last one stays but the output name, and a listing of the
// new folder that fails leaves Convert disabled (without StartFresh it stays enabled, above).
TEST(ShowFilesTest, StartFreshKeepsOnlyTheOutputName) {
  testing::TempDir full;
  full.Write("ab01.aqd", "");
  testing::TempDir empty;
  MainViews views;
  ShowFiles(views, full.path());
  views.outputName = "mine.txt";
  views.results.Append("1,2,3,4,5,6,7,8");
  views.errorList = {"AB01.AQD"};
  views.checkFailures = {CheckFailure{"ab01.aqd", "XY", "AB"}};
  views.statusText = "Errors in 1 files";

  StartFresh(views);
  EXPECT_EQ(views.outputName, "mine.txt");
  EXPECT_TRUE(views.fileList.empty());
  EXPECT_EQ(views.countDisplay, "");
  EXPECT_EQ(views.results.size(), 0u);
  EXPECT_TRUE(views.errorList.empty());
  EXPECT_TRUE(views.checkFailures.empty());
  EXPECT_EQ(views.statusText, "");
  EXPECT_FALSE(views.conversionEnabled);

  // StartFresh has already turned Convert off and emptied the count, and the failed listing leaves
  // both that way.
  EXPECT_THROW(ShowFiles(views, empty.path()), ConversionError);
  EXPECT_FALSE(views.conversionEnabled);
  EXPECT_EQ(views.countDisplay, "");
}

}  // namespace
}  // namespace brisolt
