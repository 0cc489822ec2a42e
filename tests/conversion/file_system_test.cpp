/*
 * Checks the file-system wrappers against real faults and files. Failed calls return an OsError
 * that is true, carries a kind, and gives the system's message. Hard links share one identity,
 * which the path lookup and the open-descriptor lookup both report. ReadAt does not move the read
 * position. Close reports a failure and still leaves the descriptor invalid.
 */
#include "conversion/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace brisolt {
namespace {

// The kinds the library acts on, from real faults of the file system, with the system's own
// words for them.
TEST(FileSystemTest, FailuresComeWithTheirKindAndTheSystemsWords) {
  testing::TempDir dir;
  dir.Write("file", "x");
  FileInfo info;
  Descriptor file;
  // Each row pairs the error from a real call with its expected kind and text. The `what` field
  // names the row in any failure message.
  struct Case {
    const char* what;
    OsError error;
    OsErrorKind kind;
    const char* text;
  } cases[] = {
      {"look at a missing name", LookAt(dir.PathOf("missing"), info), OsErrorKind::NotFound,
       "No such file or directory"},
      {"open through a file", OpenForReading(dir.PathOf("file/x"), file),
       OsErrorKind::NotADirectory, "Not a directory"},
      {"list a file", ListDirectory(dir.PathOf("file"), [](std::string_view) {}),
       OsErrorKind::NotADirectory, "Not a directory"},
      {"is a directory", OsError::Of(OsErrorKind::IsADirectory), OsErrorKind::IsADirectory,
       "Is a directory"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.error) << c.what;
    EXPECT_EQ(c.error.kind(), c.kind) << c.what;
    EXPECT_EQ(c.error.Text(), c.text) << c.what;
  }
  // The open through a regular file failed, so the descriptor it was given stays invalid.
  EXPECT_FALSE(file.valid());
}

TEST(FileSystemTest, TwoNamesOfOneFileHaveOneIdentity) {
  testing::TempDir dir;
  dir.Write("a", "12345");
  dir.Write("b", "12345");
  // The hard link gives "a" a second name, so both names must share one identity. "b" holds the
  // same bytes but has its own identity, so identity does not come from the contents.
  ASSERT_EQ(::link(dir.PathOf("a").c_str(), dir.PathOf("link").c_str()), 0);
  FileInfo a, b, link, folder, open;
  ASSERT_FALSE(LookAt(dir.PathOf("a"), a));
  ASSERT_FALSE(LookAt(dir.PathOf("b"), b));
  ASSERT_FALSE(LookAt(dir.PathOf("link"), link));
  ASSERT_FALSE(LookAt(dir.path(), folder));
  Descriptor file;
  ASSERT_FALSE(OpenForReading(dir.PathOf("a"), file));
  ASSERT_FALSE(LookAt(file, open));
  EXPECT_EQ(a.identity, link.identity);
  EXPECT_EQ(a.identity, open.identity);
  EXPECT_NE(a.identity, b.identity);
  EXPECT_EQ(a.type, FileType::Regular);
  EXPECT_EQ(folder.type, FileType::Directory);
  EXPECT_EQ(a.size, 5u);

  char bytes[8];
  std::size_t got = 0;
  // Reading from offset 2 into an 8-byte buffer stops at the end of the 5-byte file, so got is 3
  // and the bytes are "345".
  ASSERT_FALSE(ReadAt(file, bytes, sizeof bytes, 2, got));
  EXPECT_EQ(std::string(bytes, got), "345");
  ASSERT_FALSE(Read(file, bytes, sizeof bytes, got));
  EXPECT_EQ(std::string(bytes, got), "12345");  // ReadAt left the reading position
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(file.valid());
}

// A descriptor that someone else closed fails to close again, and says so.
TEST(FileSystemTest, AFailedCloseIsReported) {
  testing::TempDir dir;
  dir.Write("a", "");
  Descriptor file;
  ASSERT_FALSE(OpenForReading(dir.PathOf("a"), file));
  // Closing the raw number behind the Descriptor makes its own Close fail with EBADF.
  ASSERT_EQ(::close(file.get()), 0);
  const OsError error = file.Close();
  EXPECT_TRUE(error);
  EXPECT_EQ(error.Text(), "Bad file descriptor");
  EXPECT_FALSE(file.valid());
}

}  // namespace
}  // namespace brisolt
