/*
 * Table-driven checks of the path rules for reading and writing playlists, with each case run
 * under the Windows or the Posix style. ResolveListPath joins an entry's path to the folder of the
 * list file that holds it, and FileNamePart, ExtensionOf and TitleFromPath split a path into its
 * parts. HasNetworkPrefix recognises network addresses, and ListPathForWriting gives the text that
 * a list stores for a name. The writing cases also pass their output back through ResolveListPath,
 * so that writing and reading are checked as a round trip for full names. Each parameter struct
 * has a PrintTo, so a failure shows the style and the inputs instead of raw bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PathStyle.h"

namespace tonaro::platform {
namespace {

// One resolution: the entry `path` as read from the list file named `list`, and the full name that
// `style` should give for it.
struct ResolveCase {
  PathStyle style;
  std::string list;
  std::string path;
  std::string expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << (c.style == PathStyle::Windows ? "Windows" : "Posix") << " list '" << c.list << "' path '"
      << c.path << "'";
}

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, GivesTheFullPath) {
  const ResolveCase& c = GetParam();
  // The entry path comes first and the list file second.
  EXPECT_EQ(ResolveListPath(c.path, c.list, c.style), c.expected);
}

const std::string kWinList = "D:\\Lists\\x.pls";

// As the table pins down, a leading "\\" takes the drive of the list file, while a drive letter
// followed by "\\" or a "\\\\" share stays as it is. A drive-relative "E:a.mp3", forward slashes
// and "/a.mp3" count as relative and are appended to the list's folder. http, https and ftp pass
// through in any letter case, but only with "://". Blanks and control bytes at either end are
// trimmed first, so "   " gives the folder itself, and "..\\" is kept, not collapsed. A list name
// with no folder leaves the entry unchanged.
INSTANTIATE_TEST_SUITE_P(
    Windows, Resolve,
    ::testing::Values(
        ResolveCase{PathStyle::Windows, kWinList, "\\Music\\a.mp3", "D:\\Music\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "a.mp3", "D:\\Lists\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "sub\\a.mp3", "D:\\Lists\\sub\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "..\\a.mp3", "D:\\Lists\\..\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "E:\\a.mp3", "E:\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "E:a.mp3", "D:\\Lists\\E:a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "E:/a.mp3", "D:\\Lists\\E:/a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "/a.mp3", "D:\\Lists\\/a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "http://host/a.mp3", "http://host/a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "hTtP://host/a", "hTtP://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "FTP://host/a", "FTP://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "ftp://host/a", "ftp://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "https://host/a", "https://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "HTTPS://host/a", "HTTPS://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "http:/host", "D:\\Lists\\http:/host"},
        ResolveCase{PathStyle::Windows, kWinList, "httpx://host", "D:\\Lists\\httpx://host"},
        ResolveCase{PathStyle::Windows, kWinList, "  a.mp3  ", "D:\\Lists\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "\t\r a.mp3\x01", "D:\\Lists\\a.mp3"},
        ResolveCase{PathStyle::Windows, kWinList, "  http://host/a ", "http://host/a"},
        ResolveCase{PathStyle::Windows, kWinList, "", "D:\\Lists\\"},
        ResolveCase{PathStyle::Windows, kWinList, "   ", "D:\\Lists\\"},
        // A share name is already complete.
        ResolveCase{PathStyle::Windows, kWinList, "\\\\server\\share\\a.mp3",
                    "\\\\server\\share\\a.mp3"},
        ResolveCase{PathStyle::Windows, "x.pls", "a.mp3", "a.mp3"},
        ResolveCase{PathStyle::Windows, "C:\\x.pls", "a.mp3", "C:\\a.mp3"}));

const std::string kPosixList = "/home/u/lists/x.pls";

// A "\\" becomes "/" in relative and absolute entries alike, so "C:\\Music\\a.mp3" becomes a
// relative path under the list's folder. A file URL with an empty host or "localhost" becomes its
// path, with percent escapes decoded in either hex case ("My%20Song" gives "My Song"). A file URL
// with any other host is kept whole. An invalid escape such as "%zz", or a "%00", leaves the whole
// path undecoded. Outside a file URL, "%20" stays literal.
INSTANTIATE_TEST_SUITE_P(
    Posix, Resolve,
    ::testing::Values(
        ResolveCase{PathStyle::Posix, kPosixList, "a.mp3", "/home/u/lists/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "../a.mp3", "/home/u/lists/../a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "sub/a.mp3", "/home/u/lists/sub/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "sub\\a.mp3", "/home/u/lists/sub/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "..\\music\\a.mp3",
                    "/home/u/lists/../music/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "/music/a.mp3", "/music/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "\\music\\a.mp3", "/music/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "file:///music/My%20Song.mp3",
                    "/music/My Song.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "FiLe:///m/%c5%a1%C4%8D.mp3",
                    "/m/\xC5\xA1\xC4\x8D.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "file://localhost/music/a.mp3", "/music/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "file://server/music/a.mp3",
                    "file://server/music/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "file:///a%zz%4", "/a%zz%4"},
        ResolveCase{PathStyle::Posix, kPosixList, "file:///a%00b", "/a%00b"},
        ResolveCase{PathStyle::Posix, kPosixList, "a%20b.mp3", "/home/u/lists/a%20b.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "http://host/a", "http://host/a"},
        ResolveCase{PathStyle::Posix, kPosixList, "HTTPS://host/a", "HTTPS://host/a"},
        ResolveCase{PathStyle::Posix, kPosixList, "Ftp://host/a", "Ftp://host/a"},
        ResolveCase{PathStyle::Posix, kPosixList, " \ta.mp3 \r", "/home/u/lists/a.mp3"},
        ResolveCase{PathStyle::Posix, kPosixList, "", "/home/u/lists/"},
        ResolveCase{PathStyle::Posix, kPosixList, "C:\\Music\\a.mp3",
                    "/home/u/lists/C:/Music/a.mp3"},
        ResolveCase{PathStyle::Posix, "x.pls", "a.mp3", "a.mp3"},
        ResolveCase{PathStyle::Posix, "/x.pls", "a.mp3", "/a.mp3"}));

// The expected split of one path: the last component, its extension including the dot, and the
// title, which is the file name without that extension.
struct NameCase {
  PathStyle style;
  std::string path;
  std::string fileName;
  std::string extension;
  std::string title;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << (c.style == PathStyle::Windows ? "Windows" : "Posix") << " '" << c.path << "'";
}

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, SplitThePath) {
  const NameCase& c = GetParam();
  EXPECT_EQ(FileNamePart(c.path, c.style), c.fileName);
  EXPECT_EQ(ExtensionOf(c.path, c.style), c.extension);
  EXPECT_EQ(TitleFromPath(c.path, c.style), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Names,
    ::testing::Values(
        NameCase{PathStyle::Windows, "C:\\Music\\Song.mp3", "Song.mp3", ".mp3", "Song"},
        NameCase{PathStyle::Posix, "C:\\Music\\Song.mp3", "Song.mp3", ".mp3", "Song"},
        NameCase{PathStyle::Windows, "E:a.b.mp3", "a.b.mp3", ".mp3", "a.b"},
        NameCase{PathStyle::Posix, "E:a.b.mp3", "E:a.b.mp3", ".mp3", "E:a.b"},
        NameCase{PathStyle::Windows, "/m/x.y/name", "/m/x.y/name", ".y/name", "/m/x"},
        NameCase{PathStyle::Posix, "/m/x.y/name", "name", "", "name"},
        NameCase{PathStyle::Windows, "D:\\x.y\\name", "name", "", "name"},
        NameCase{PathStyle::Posix, "/m/.hidden", ".hidden", ".hidden", ""},
        NameCase{PathStyle::Posix, "/m/dir/", "", "", ""},
        NameCase{PathStyle::Windows, "D:\\Lists\\", "", "", ""},
        NameCase{PathStyle::Posix, "", "", "", ""},
        NameCase{PathStyle::Posix, "http://host/live.ogg", "live.ogg", ".ogg", "live"},
        NameCase{PathStyle::Windows, "http://host/live.ogg", "//host/live.ogg", ".ogg",
                 "//host/live"}));

TEST(NetworkPrefix, SchemesInAnyCaseWithoutTrimming) {
  for (const char* yes :
       {"http://a", "HTTP://a", "hTTp://", "https://a", "HTTPS://a", "ftp://a", "FTP://a"}) {
    EXPECT_TRUE(HasNetworkPrefix(yes)) << yes;
  }
  for (const char* no : {"", "http:/a", "http//a", " http://a", "ftps://a", "httpx://a",
                         "file:///a", "/http://a", "HTTP:"}) {
    EXPECT_FALSE(HasNetworkPrefix(no)) << no;
  }
}

// What a list file gets for a name, and that reading it there gives the
// name back for every full name; relative names and addresses stay as
// they are.
struct WrittenCase {
  PathStyle style;
  std::string path;
  std::string written;
};

void PrintTo(const WrittenCase& c, std::ostream* os) {
  *os << (c.style == PathStyle::Windows ? "Windows" : "Posix") << " '" << c.path << "'";
}

class ListPathWriting : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(ListPathWriting, ReadsBackAsTheName) {
  const WrittenCase& c = GetParam();
  EXPECT_EQ(ListPathForWriting(c.path, c.style), c.written);
  // A full name is a Posix path that starts with "/", or a Windows one with ":\\" at index 1 or a
  // leading "\\\\". Only these must come back unchanged, because relative names would be joined to
  // the folder of "/l/x.pls".
  const bool full = c.style == PathStyle::Posix
                        ? c.path.rfind('/', 0) == 0
                        : c.path.find(":\\") == 1 || c.path.rfind("\\\\", 0) == 0;
  if (full) {
    // "/l/x.pls" is a Posix list name; the Windows full names resolve unchanged through their own
    // rule, not through joining.
    EXPECT_EQ(ResolveListPath(c.written, "/l/x.pls", c.style), c.path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPathWriting,
    ::testing::Values(
        WrittenCase{PathStyle::Posix, "/m/Artist - Song (1).mp3", "/m/Artist - Song (1).mp3"},
        WrittenCase{PathStyle::Posix, "/m/a%41.mp3", "/m/a%41.mp3"},
        WrittenCase{PathStyle::Posix, "/m/\xC5\xA1.mp3", "/m/\xC5\xA1.mp3"},
        WrittenCase{PathStyle::Posix, "/m/a.mp3 ", "file:///m/a.mp3%20"},
        WrittenCase{PathStyle::Posix, "/a\\b.mp3", "file:///a%5Cb.mp3"},
        WrittenCase{PathStyle::Posix, "/mus\x03", "file:///mus%03"},
        WrittenCase{PathStyle::Posix, "/a\tb\nc%", "file:///a%09b%0Ac%25"},
        WrittenCase{PathStyle::Posix, "/\xFF \x7F", "/\xFF \x7F"},
        WrittenCase{PathStyle::Posix, "/\xFF\x1F", "file:///%FF%1F"},
        WrittenCase{PathStyle::Posix, "a.mp3 ", "a.mp3 "},
        WrittenCase{PathStyle::Posix, "sub\\a.mp3", "sub\\a.mp3"},
        WrittenCase{PathStyle::Posix, "http://h/a\\b", "http://h/a\\b"},
        WrittenCase{PathStyle::Posix, "", ""},
        WrittenCase{PathStyle::Windows, "C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        WrittenCase{PathStyle::Windows, "\\\\host\\share\\a.mp3", "\\\\host\\share\\a.mp3"}));

}  // namespace
}  // namespace tonaro::platform
