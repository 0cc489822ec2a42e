// Joining and splitting paths as the system spells them: the one place every caller uses.
#include <gtest/gtest.h>

#include <string>

#include "conversion/file_system.h"

namespace brisolt {
namespace {

struct PathCase {
  const char* folder;  // joined with name
  const char* name;
  const char* joined;
  const char* folderOfJoined;  // FolderOfPath(joined)
  const char* nameOfJoined;    // NameOfPath(joined)
  bool absolute;               // IsAbsolutePath(joined)
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.folder << " + " << c.name; }

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, JoinsAndSplitsAsTheSystemSpellsPaths) {
  const PathCase& c = GetParam();
  const std::string joined = JoinPath(c.folder, c.name);
  EXPECT_EQ(joined, c.joined);
  EXPECT_EQ(FolderOfPath(joined), c.folderOfJoined);
  EXPECT_EQ(NameOfPath(joined), c.nameOfJoined);
  EXPECT_EQ(IsAbsolutePath(joined), c.absolute);
}

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Windows, PathTest, ::testing::Values(
    PathCase{"C:\\data", "in.aqd", "C:\\data\\in.aqd", "C:\\data", "in.aqd", true},
    PathCase{"C:\\data\\", "in.aqd", "C:\\data\\in.aqd", "C:\\data", "in.aqd", true},
    PathCase{"C:/data", "sub/in.aqd", "C:/data\\sub/in.aqd", "C:/data\\sub", "in.aqd", true},
    // A drive's root keeps its separator; "C:" alone is the drive's current folder.
    PathCase{"C:\\", "in.aqd", "C:\\in.aqd", "C:\\", "in.aqd", true},
    PathCase{"C:", "in.aqd", "C:in.aqd", "C:", "in.aqd", false},
    PathCase{"C:\\data", "D:\\out.txt", "D:\\out.txt", "D:\\", "out.txt", true},
    PathCase{"C:\\data", "\\out.txt", "\\out.txt", "\\", "out.txt", true},
    PathCase{"C:\\data", "//server/share/out.txt", "//server/share/out.txt", "//server/share/",
             "out.txt", true},
    // On a drive of its own a name is taken from that drive's folder, on the folder's drive
    // from the folder.
    PathCase{"C:\\data", "D:out.txt", "D:out.txt", "D:", "out.txt", false},
    PathCase{"c:\\data", "C:out.txt", "c:\\data\\out.txt", "c:\\data", "out.txt", true},
    // A server's share.
    PathCase{"\\\\server\\share", "in.aqd", "\\\\server\\share\\in.aqd", "\\\\server\\share\\",
             "in.aqd", true},
    PathCase{"\\\\server\\share\\d", "in.aqd", "\\\\server\\share\\d\\in.aqd",
             "\\\\server\\share\\d", "in.aqd", true},
    PathCase{"\\\\server\\share", "", "\\\\server\\share", "\\\\server\\share", "", true},
    // The system's own forms take "\" only: the join never puts "/" into them.
    PathCase{"\\\\?\\Z:\\tmp\\B\\uni", "AB01.aqd", "\\\\?\\Z:\\tmp\\B\\uni\\AB01.aqd",
             "\\\\?\\Z:\\tmp\\B\\uni", "AB01.aqd", true},
    PathCase{"\\\\?\\Z:\\", "o1.txt", "\\\\?\\Z:\\o1.txt", "\\\\?\\Z:\\", "o1.txt", true},
    PathCase{"\\\\?\\Z:\\tmp", "Z:o1.txt", "\\\\?\\Z:\\tmp\\o1.txt", "\\\\?\\Z:\\tmp", "o1.txt",
             true},
    PathCase{"\\\\?\\Z:\\tmp", ".", "\\\\?\\Z:\\tmp", "\\\\?\\Z:\\", "tmp", true},
    PathCase{"\\\\?\\Z:\\tmp\\B", "./out/../x/o1.txt", "\\\\?\\Z:\\tmp\\B\\x\\o1.txt",
             "\\\\?\\Z:\\tmp\\B\\x", "o1.txt", true},
    PathCase{"\\\\?\\Z:\\tmp", "../../o1.txt", "\\\\?\\Z:\\o1.txt", "\\\\?\\Z:\\", "o1.txt",
             true},
    PathCase{"\\\\?\\UNC\\server\\share", "in.aqd", "\\\\?\\UNC\\server\\share\\in.aqd",
             "\\\\?\\UNC\\server\\share\\", "in.aqd", true},
    PathCase{"\\\\.\\Z:\\tmp\\B\\uni", "AB01.aqd", "\\\\.\\Z:\\tmp\\B\\uni\\AB01.aqd",
             "\\\\.\\Z:\\tmp\\B\\uni", "AB01.aqd", true},
    PathCase{"C:\\data", "\\\\.\\pipe\\brisolt", "\\\\.\\pipe\\brisolt", "\\\\.\\pipe\\", "brisolt",
             true},
    PathCase{"C:\\data", "\\\\.\\NUL", "\\\\.\\NUL", "\\\\.\\NUL", "", true},
    // Bare and relative names.
    PathCase{"", "out.txt", "out.txt", ".", "out.txt", false},
    PathCase{"sub", "out.txt", "sub\\out.txt", "sub", "out.txt", false},
    PathCase{".", "out.txt", ".\\out.txt", ".", "out.txt", false}));
#else
INSTANTIATE_TEST_SUITE_P(Posix, PathTest, ::testing::Values(
    PathCase{"/home/ana", "in.aqd", "/home/ana/in.aqd", "/home/ana", "in.aqd", true},
    PathCase{"/home/ana/", "in.aqd", "/home/ana/in.aqd", "/home/ana", "in.aqd", true},
    PathCase{"/", "in.aqd", "/in.aqd", "/", "in.aqd", true},
    PathCase{"/home/ana", "/tmp/out.txt", "/tmp/out.txt", "/tmp", "out.txt", true},
    PathCase{"/home/ana", "out/x.txt", "/home/ana/out/x.txt", "/home/ana/out", "x.txt", true},
    // A backslash and a colon are bytes of a name here.
    PathCase{"/home/ana", "C:\\x.txt", "/home/ana/C:\\x.txt", "/home/ana", "C:\\x.txt", true},
    PathCase{"/home/ana", "", "/home/ana", "/home", "ana", true},
    PathCase{"", "out.txt", "out.txt", ".", "out.txt", false},
    PathCase{".", "out.txt", "./out.txt", ".", "out.txt", false},
    PathCase{"sub", "../out.txt", "sub/../out.txt", "sub/..", "out.txt", false}));
#endif

}  // namespace
}  // namespace brisolt
