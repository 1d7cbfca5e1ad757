/*
 * Exercises TPlaylist end to end against real files in a temporary folder: reading PLS and M3U
 * lists, resolving the names they hold, editing, and saving PLS either as a new file or by
 * rewriting an existing one in place. Most lists use the Posix path style, so relative names
 * resolve against the list's folder with "/"; expected entries write that folder as "{dir}", which
 * is replaced before comparison. Reads are compared as whole vectors of file, title and length
 * through Entries. Saves are checked byte for byte, along with the reason LastError gives and what
 * is left on disk.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <locale>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "playlist/ListEntries.h"
#include "playlist/ListFiles.h"
#include "playlist/PlayListClass.h"
#include "support/RandomText.h"
#include "support/TempFolder.h"

namespace tonaro {
namespace {

using namespace std::string_literals;
using platform::PathStyle;
using test::Entries;
using test::Entry;
using test::ReadFile;
using test::WithDir;
using test::WriteFile;
using testsupport::TempFolder;

// Expands "{dir}" in the file field only; titles and lengths are compared as written.
std::vector<Entry> WithDir(std::vector<Entry> entries, const std::string& dir) {
  for (Entry& e : entries) e.file = test::WithDir(e.file, dir);
  return entries;
}

// Pins the Posix path style, so relative names join with "/" and backslashes read from a list
// become "/", as the cases below expect.
TPlaylist PosixList() {
  TPlaylist list;
  list.SetPathStyle(PathStyle::Posix);
  return list;
}

// ---------------------------------------------------------------- PLS reading

struct PlsCase {
  const char* name;
  std::string text;
  std::vector<Entry> expected;  // "{dir}" stands for the list's folder with "/"
};

void PrintTo(const PlsCase& c, std::ostream* os) { *os << c.name; }

class PlsReading : public ::testing::TestWithParam<PlsCase> {};

// Also checks that a load records the list's own name in FListFileName, the base that relative
// entries resolve against.
TEST_P(PlsReading, GivesTheEntries) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls, GetParam().text);
  TPlaylist list = PosixList();
  EXPECT_TRUE(list.LoadPLS(pls, true));
  EXPECT_EQ(list.FListFileName, pls);
  EXPECT_EQ(Entries(list), WithDir(GetParam().expected, dir.Prefix()));
}

// Long enough that any cut of long lines would show in both the name and the title.
const std::string kLong(3000, 'x');

// NumberOfEntries decides the count. An absent, non-numeric, negative or trailing-text count gives
// no entries, and a 0X prefix reads as hex. A count above the highest numbered File, Title or
// Length key is cut to that number; keys with a leading zero, or with a number too large for an
// entry, do not raise it. Numbers between present keys give entries named by the list's folder,
// with an empty title unless a Title key names them. Of two keys differing only in case, the first
// counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlsReading,
    ::testing::Values(
        PlsCase{"Plain",
                "[playlist]\r\nFile1=a.mp3\r\nTitle1=A\r\nLength1=215\r\n"
                "File2=/music/b.ogg\r\nTitle2=B\r\nLength2=-1\r\nNumberOfEntries=2\r\n",
                {{"{dir}a.mp3", "A", "215"}, {"/music/b.ogg", "B", "-1"}}},
        PlsCase{"MissingTitleGivesNameWithoutFolderAndExtension",
                "[playlist]\nFile1=/music/Artist - Song.mp3\nNumberOfEntries=1\n",
                {{"/music/Artist - Song.mp3", "Artist - Song", "0"}}},
        PlsCase{"EmptyTitleStaysEmpty",
                "[playlist]\nFile1=a.mp3\nTitle1=\nNumberOfEntries=1\n",
                {{"{dir}a.mp3", "", "0"}}},
        PlsCase{"NamesInAnyCase",
                "[PLAYLIST]\nfile1=a.mp3\nTITLE1=T\nlEnGtH1=5\nnumberofentries=1\n",
                {{"{dir}a.mp3", "T", "5"}}},
        PlsCase{
            "BlanksAroundKeysAndValuesIgnored",
            "  [ playlist ]  \n  File1 \t=  a.mp3  \n Title1 =\t Artist \nNumberOfEntries = 1 \n",
            {{"{dir}a.mp3", "Artist", "0"}}},
        PlsCase{"MatchingQuotesRemoved",
                "[playlist]\nFile1=\"a b.mp3\"\nTitle1=' quoted '\nLength1=\"7'\n"
                "File2=b.mp3\nTitle2=\"\nNumberOfEntries=2\n",
                {{"{dir}a b.mp3", " quoted ", "\"7'"}, {"{dir}b.mp3", "\"", "0"}}},
        PlsCase{"LongValuesReadWhole",
                "[playlist]\nFile1=" + kLong + "\nTitle1=" + kLong + "\nNumberOfEntries=1\n",
                {{"{dir}" + kLong, kLong, "0"}}},
        PlsCase{"CountAbsent", "[playlist]\nFile1=a.mp3\n", {}},
        PlsCase{"CountNotANumber", "[playlist]\nFile1=a.mp3\nNumberOfEntries=abc\n", {}},
        PlsCase{"CountWithTrailingText", "[playlist]\nFile1=a.mp3\nNumberOfEntries=1x\n", {}},
        PlsCase{"CountNegative", "[playlist]\nFile1=a.mp3\nNumberOfEntries=-1\n", {}},
        PlsCase{"CountInHex",
                "[playlist]\nFile1=a\nFile2=b\nFile3=c\nNumberOfEntries=0X2\n",
                {{"{dir}a", "a", "0"}, {"{dir}b", "b", "0"}}},
        PlsCase{"GapGivesFolderAndEmptyTitle",
                "[playlist]\nFile1=a.mp3\nFile3=c.mp3\nNumberOfEntries=3\n",
                {{"{dir}a.mp3", "a", "0"}, {"{dir}", "", "0"}, {"{dir}c.mp3", "c", "0"}}},
        PlsCase{"CountCappedAtHighestEntryKey",
                "[playlist]\nFile1=a\nFile2=b\nNumberOfEntries=2147483647\n",
                {{"{dir}a", "a", "0"}, {"{dir}b", "b", "0"}}},
        PlsCase{"CapCountsTitleAndLengthKeysToo",
                "[playlist]\nFile1=a\nTitle3=t\nNumberOfEntries=0xFFFFFFFFFFFF\n",
                {{"{dir}a", "a", "0"}, {"{dir}", "", "0"}, {"{dir}", "t", "0"}}},
        PlsCase{"KeysBeyondTheLargestEntryNumberIgnored",
                "[playlist]\nFile1=a\nFile99999999999=b\nNumberOfEntries=99999999999\n",
                {{"{dir}a", "a", "0"}}},
        PlsCase{"CapIgnoresKeysWithLeadingZero",
                "[playlist]\nFile1=a\nFile05=x\nNumberOfEntries=9\n",
                {{"{dir}a", "a", "0"}}},
        PlsCase{"ByteOrderMarkSkipped",
                "\xEF\xBB\xBF[playlist]\r\nFile1=a.mp3\r\nNumberOfEntries=1\r\n",
                {{"{dir}a.mp3", "a", "0"}}},
        PlsCase{"CarriageReturnLineEnds",
                "[playlist]\rFile1=a.mp3\rTitle1=T\rNumberOfEntries=1",
                {{"{dir}a.mp3", "T", "0"}}},
        PlsCase{"FirstOfTwiceGivenKeyCounts",
                "[playlist]\nFile1=a.mp3\nFILE1=b.mp3\nNumberOfEntries=1\n",
                {{"{dir}a.mp3", "a", "0"}}},
        PlsCase{"LinesWithoutEqualsAndCommentsIgnored",
                "junk before\n[playlist]\nno equals here\n;File1=c.mp3\nFile1=a.mp3\n"
                "=x\nNumberOfEntries=1\n",
                {{"{dir}a.mp3", "a", "0"}}},
        PlsCase{
            "OtherSectionsIgnored",
            "[other]\nFile1=x.mp3\nNumberOfEntries=1\n[playlist]\nFile1=a.mp3\nNumberOfEntries=1\n",
            {{"{dir}a.mp3", "a", "0"}}},
        PlsCase{"SectionMissing", "File1=a.mp3\nNumberOfEntries=1\n", {}},
        PlsCase{"NulEndsAValue",
                "[playlist]\nFile1=a.mp3\nTitle1=ab\0cd\nNumberOfEntries=1\n"s,
                {{"{dir}a.mp3", "ab", "0"}}},
        PlsCase{"BackslashPathsFromWindowsLists",
                "[playlist]\nFile1=sub\\a.mp3\nFile2=..\\b.mp3\nNumberOfEntries=2\n",
                {{"{dir}sub/a.mp3", "a", "0"}, {"{dir}../b.mp3", "b", "0"}}},
        PlsCase{"NetworkAddressesKept",
                "[playlist]\nFile1=http://radio.example/live\nTitle1=Radio\n"
                "File2=HTTPS://radio.example/x.mp3\nNumberOfEntries=2\n",
                {{"http://radio.example/live", "Radio", "0"},
                 {"HTTPS://radio.example/x.mp3", "x", "0"}}},
        PlsCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One key with a huge entry number must not make a tiny file claim two
// thousand million entries: the count stays within a few thousand.
TEST(PlsLoad, HugeEntryNumberInATinyFileIsBounded) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls, "[playlist]\nFile1=a\nFile2147483647=b\nNumberOfEntries=2147483647\n");
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(pls, true));
  // The exact count is left open; the test only bounds it within a few thousand. The first entry
  // is the real one, and the last is a gap filler with the folder as name and an empty title.
  ASSERT_GE(list.Count(), 2);
  ASSERT_LE(list.Count(), 5000);
  EXPECT_EQ(Entries(list)[0], (Entry{dir.Prefix() + "a", "a", "0"}));
  EXPECT_EQ(Entries(list).back(), (Entry{dir.Prefix(), "", "0"}));
}

// Many keys repeated do not buy a huge entry number more room than the
// file has bytes.
TEST(PlsLoad, RepeatedKeysDoNotRaiseTheBoundBeyondTheFileSize) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  std::string text = "[playlist]\n";
  // A hundred thousand repeats of one key add bytes to the file. The bound may grow with the
  // file's size but must not pass it.
  for (int i = 0; i < 100000; ++i) text += "File1=\n";
  text += "File2147483647=b\nNumberOfEntries=2147483647\n";
  WriteFile(pls, text);
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(pls, true));
  // The lower limit expects room for entries to grow with the file's size rather than stay near a
  // few thousand. The upper limit expects it never to pass the byte count.
  EXPECT_GE(list.Count(), 100000);
  EXPECT_LE(static_cast<std::size_t>(list.Count()), text.size());
}

// The bound is on entries that no key names, not on the file's size: every
// entry that a key names survives, however small the file.
TEST(PlsLoad, EveryEntryPresentSurvives) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  const std::string text = "[playlist]\nFile1=a.mp3\nFile60=z.mp3\nNumberOfEntries=60\n";
  // Fifty-five bytes, fewer than the sixty entries asked for, so a bound of one entry per byte
  // would cut away the entry File60 names.
  ASSERT_EQ(text.size(), 55u);
  WriteFile(pls, text);
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(pls, true));
  ASSERT_EQ(list.Count(), 60);
  EXPECT_EQ(Entries(list)[0], (Entry{dir.Prefix() + "a.mp3", "a", "0"}));
  // Index 30 stands for any of the 58 unnamed numbers between 1 and 60, each a folder name with an
  // empty title.
  EXPECT_EQ(Entries(list)[30], (Entry{dir.Prefix(), "", "0"}));
  EXPECT_EQ(Entries(list)[59], (Entry{dir.Prefix() + "z.mp3", "z", "0"}));
}

// Megabytes of line breaks and a line of megabytes around the keys: read
// as any other list, and kept byte for byte by a save.
TEST(PlsLoad, HugeBlankRunsAndLongLines) {
  TempFolder dir;
  const std::string pls = dir.File("big.pls");
  const std::string blanks(1 << 20, '\n');
  const std::string longLine = "junk" + std::string(1 << 20, 'x');
  // Lone carriage returns end every line here, with a run of them and a blank-only line between
  // keys and a mebibyte of line feeds before and after.
  const std::string text = blanks + "[playlist]\rFile1=a.mp3\r" + longLine +
                           "\r\r \t\rTitle1=" + std::string(5000, 't') + "\rNumberOfEntries=1" +
                           blanks;
  WriteFile(pls, text);
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(pls, true));
  EXPECT_EQ(Entries(list),
            (std::vector<Entry>{{dir.Prefix() + "a.mp3", std::string(5000, 't'), "0"}}));
  // Adding an entry makes the save change existing keys and add new ones, so the checks below show
  // which bytes a rewrite keeps.
  list.Add("b.mp3", "B");
  ASSERT_TRUE(list.SavePLS(pls));
  const std::string saved = ReadFile(pls);
  EXPECT_EQ(saved.substr(0, blanks.size()), blanks);
  // The junk line and the blank-only line between keys come through unchanged, with their lone
  // carriage returns.
  EXPECT_NE(saved.find("\r" + longLine + "\r\r \t\r"), std::string::npos);
  // NumberOfEntries is rewritten where it stood and keeps its own line end. Length1 and the second
  // entry's keys follow it with CRLF ends, then the trailing line feeds, less the first one, which
  // closes the NumberOfEntries line.
  EXPECT_NE(
      saved.find("\rNumberOfEntries=2\nLength1=0\r\nFile2=b.mp3\r\nTitle2=B\r\nLength2=0\r\n" +
                 blanks.substr(1)),
      std::string::npos);
}

// With clear false each load appends behind what is there, so two loads of the file give its two
// entries twice after the hand-added one. A load with clear true leaves only the file's entries.
TEST(PlsLoad, ClearFalseAppendsAndClearTrueReplaces) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls, "[playlist]\nFile1=a.mp3\nFile2=b.mp3\nNumberOfEntries=2\n");
  TPlaylist list = PosixList();
  list.Add("first.mp3", "First");
  ASSERT_TRUE(list.LoadPLS(pls, false));
  ASSERT_TRUE(list.LoadPLS(pls, false));
  EXPECT_EQ(Entries(list), WithDir(std::vector<Entry>{{"first.mp3", "First", "0"},
                                                      {"{dir}a.mp3", "a", "0"},
                                                      {"{dir}b.mp3", "b", "0"},
                                                      {"{dir}a.mp3", "a", "0"},
                                                      {"{dir}b.mp3", "b", "0"}},
                                   dir.Prefix()));
  ASSERT_TRUE(list.LoadPLS(pls, true));
  EXPECT_EQ(list.Count(), 2);
}

// A PLS file that does not exist loads as an empty list and succeeds. Clear false leaves the list
// as it was, clear true empties it, and the name is recorded either way.
TEST(PlsLoad, MissingFileIsAnEmptyList) {
  TempFolder dir;
  TPlaylist list = PosixList();
  list.Add("a.mp3", "A");
  EXPECT_TRUE(list.LoadPLS(dir.File("missing.pls"), false));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.LoadPLS(dir.File("missing.pls"), true));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FListFileName, dir.File("missing.pls"));
}

TEST(PlsLoad, UnreadableFileIsAFailure) {
  TempFolder dir;
  TPlaylist list = PosixList();
  list.Add("a.mp3", "A");
  // A folder exists but cannot be read as a file.
  EXPECT_FALSE(list.LoadPLS(dir.path().string(), true));
  // The failed read still honours clear true, so the list is emptied even though the load returns
  // false.
  EXPECT_EQ(list.Count(), 0);
}

// A list file that is not a regular file is a failed read, at once: a FIFO
// named x.m3u used to block loading and saving for ever, a link to
// /dev/zero to eat memory. Each call runs in a child process that is
// stopped after 10 s or 1 GiB, so a fault that came back fails the test.
TEST(ListFiles, NotRegularFilesFailAtOnce) {
  // A save is checked too, since it opens the existing file to rewrite it in place.
  enum Op { kLoadPls, kLoadM3u, kSavePls };
  for (const char* kind : {"fifo", "zero"}) {
    for (Op op : {kLoadPls, kLoadM3u, kSavePls}) {
      // Each pairing of file kind and operation gets its own folder, so a FIFO or link left by one
      // run cannot affect the next.
      TempFolder dir;
      const std::string name = dir.File(op == kLoadM3u ? "x.m3u" : "x.pls");
      if (std::string(kind) == "fifo") {
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", name);
      }
      // The child returns 3 when a save's reason is not EINVAL's text, 2 when the list lost or
      // gained entries, 1 when the call reported success and 0 when it failed cleanly. RunBounded
      // gives nullopt when the child hung, grew past the limit or died.
      std::optional<int> result = test::RunBounded([&] {
        TPlaylist list = PosixList();
        list.Add("/m/keep.mp3", "Keep");
        bool ok = false;
        if (op == kLoadPls) ok = list.LoadPLS(name, false);
        if (op == kLoadM3u) ok = list.LoadM3U(name, false);
        if (op == kSavePls) {
          ok = list.SavePLS(name);
          if (list.LastError() != std::system_category().message(EINVAL)) return 3;
        }
        // A failed read adds nothing and keeps what was there.
        if (list.Count() != 1) return 2;
        return ok ? 1 : 0;
      });
      ASSERT_TRUE(result.has_value()) << kind << " " << op << ": hung or ate memory";
      EXPECT_EQ(*result, 0) << kind << " " << op;
      // The save must fail without replacing the FIFO or link by a regular file.
      EXPECT_FALSE(std::filesystem::is_regular_file(name)) << kind << " " << op;
    }
  }
}

// ---------------------------------------------------------------- M3U reading

struct M3uCase {
  const char* name;
  std::string text;
  std::vector<Entry> expected;
};

void PrintTo(const M3uCase& c, std::ostream* os) { *os << c.name; }

class M3uReading : public ::testing::TestWithParam<M3uCase> {};

// Mirrors the PLS cases; M3U entries carry no length, so each expects "0".
TEST_P(M3uReading, GivesTheEntries) {
  TempFolder dir;
  const std::string m3u = dir.File("x.m3u");
  WriteFile(m3u, GetParam().text);
  TPlaylist list = PosixList();
  EXPECT_TRUE(list.LoadM3U(m3u, true));
  EXPECT_EQ(list.FListFileName, m3u);
  EXPECT_EQ(Entries(list), WithDir(GetParam().expected, dir.Prefix()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, M3uReading,
    ::testing::Values(
        M3uCase{"Extended",
                "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nSong.mp3\r\n",
                {{"{dir}Song.mp3", "Artist - Song", "0"}}},
        M3uCase{"TitleAfterFirstCommaUntrimmed",
                "#EXTINF:215, Artist, Song \nA.mp3\n#extinf:1,low\nB.mp3\n",
                {{"{dir}A.mp3", " Artist, Song ", "0"}, {"{dir}B.mp3", "low", "0"}}},
        M3uCase{
            "TitleLineWithoutComma", "#EXTINF:215\nA.mp3\n", {{"{dir}A.mp3", "#EXTINF:215", "0"}}},
        M3uCase{"PathWithoutTitleGetsDefaultTitle",
                "#EXTINF:1,One\none.mp3\ntwo.mp3\n#EXTINF:3,Three\nthree.mp3\n",
                {{"{dir}one.mp3", "One", "0"},
                 {"{dir}two.mp3", "two", "0"},
                 {"{dir}three.mp3", "Three", "0"}}},
        M3uCase{"LastTitleBeforeAPathWins",
                "#EXTINF:1,Old\n#EXTINF:2,New\na.mp3\n",
                {{"{dir}a.mp3", "New", "0"}}},
        M3uCase{"TitleWithoutPathDropped", "a.mp3\n#EXTINF:2,Orphan\n", {{"{dir}a.mp3", "a", "0"}}},
        M3uCase{"BlankLinesIgnored",
                "#EXTM3U\n\n#EXTINF:1,One\none.mp3\n   \t\n#EXTINF:2,Two\ntwo.mp3\n\n",
                {{"{dir}one.mp3", "One", "0"}, {"{dir}two.mp3", "Two", "0"}}},
        M3uCase{"LfEnds", "a.mp3\nb.mp3\n", {{"{dir}a.mp3", "a", "0"}, {"{dir}b.mp3", "b", "0"}}},
        M3uCase{"CrEnds", "a.mp3\rb.mp3\r", {{"{dir}a.mp3", "a", "0"}, {"{dir}b.mp3", "b", "0"}}},
        M3uCase{"MixedEnds",
                "a.mp3\r\nb.mp3\rc.mp3\nd.mp3",
                {{"{dir}a.mp3", "a", "0"},
                 {"{dir}b.mp3", "b", "0"},
                 {"{dir}c.mp3", "c", "0"},
                 {"{dir}d.mp3", "d", "0"}}},
        M3uCase{"NoFinalBreak", "#EXTINF:1,Last\nlast.mp3", {{"{dir}last.mp3", "Last", "0"}}},
        M3uCase{"NulEndsTheText",
                "a.mp3\nb.mp3\0\nc.mp3\n"s,
                {{"{dir}a.mp3", "a", "0"}, {"{dir}b.mp3", "b", "0"}}},
        M3uCase{"PathsTrimmed", "  a.mp3  \n", {{"{dir}a.mp3", "a", "0"}}},
        M3uCase{"ByteOrderMarkSkipped",
                "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,T\na.mp3\n",
                {{"{dir}a.mp3", "T", "0"}}},
        M3uCase{"FileUrisAndAbsolutePaths",
                "file:///music/My%20Song.mp3\n/music/b.mp3\nhttps://radio.example/live\n",
                {{"/music/My Song.mp3", "My Song", "0"},
                 {"/music/b.mp3", "b", "0"},
                 {"https://radio.example/live", "live", "0"}}},
        M3uCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike PLS, a missing M3U file is a failure, yet clear true still empties the list; a folder
// fails too.
TEST(M3uLoad, MissingFileFailsAndClearEmpties) {
  TempFolder dir;
  TPlaylist list = PosixList();
  list.Add("a.mp3", "A");
  EXPECT_FALSE(list.LoadM3U(dir.File("missing.m3u"), false));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.LoadM3U(dir.File("missing.m3u"), true));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.LoadM3U(dir.path().string(), false));
}

// A title given to Add is kept as it is, even after a list whose entries all took default titles.
TEST(M3uLoad, AddAfterM3uWithoutTitlesKeepsItsOwnTitle) {
  TempFolder dir;
  WriteFile(dir.File("x.m3u"), "a.mp3\nb.mp3\n");
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadM3U(dir.File("x.m3u"), true));
  list.Add("c.mp3", "Mine");
  EXPECT_EQ(list.GetEntryTitle(2), "Mine");
  EXPECT_EQ(list.GetEntryTitle(0), "a");
}

// The worked example of the Windows rules, end to end: a list whose name is
// "D:\Lists\x.m3u". On this system that is a plain file name in the current
// folder, which is all the reader needs.
TEST(M3uLoad, WindowsStyleExample) {
  // The current folder is switched so that the backslash name is created and read as one plain
  // file there. It is restored before any assertion can return early.
  TempFolder dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  WriteFile("D:\\Lists\\x.m3u",
            "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nSong.mp3\r\n\\top.mp3\r\n");
  TPlaylist list;
  list.SetPathStyle(PathStyle::Windows);
  const bool ok = list.LoadM3U("D:\\Lists\\x.m3u", true);
  std::filesystem::current_path(before);
  ASSERT_TRUE(ok);
  // Under the Windows style, a relative name joins the list's folder with backslashes, and a name
  // starting with a backslash resolves to the root of the list's drive.
  EXPECT_EQ(Entries(list), (std::vector<Entry>{{"D:\\Lists\\Song.mp3", "Artist - Song", "0"},
                                               {"D:\\top.mp3", "top", "0"}}));
}

// ---------------------------------------------------------------- ResolvePath

TEST(ResolvePath, UsesTheListFileAndTheStyle) {
  // Checks trimming, the drive root for a leading backslash and an address scheme in any letter
  // case under the Windows style. Under Posix, a backslash in a relative name becomes "/" and ".."
  // is kept rather than collapsed.
  TPlaylist list;
  list.SetPathStyle(PathStyle::Windows);
  list.FListFileName = "D:\\Lists\\x.pls";
  EXPECT_EQ(list.ResolvePath("  a.mp3  "), "D:\\Lists\\a.mp3");
  EXPECT_EQ(list.ResolvePath("\\Music\\a.mp3"), "D:\\Music\\a.mp3");
  EXPECT_EQ(list.ResolvePath("hTtPs://host/a"), "hTtPs://host/a");
  list.SetPathStyle(PathStyle::Posix);
  list.FListFileName = "/home/u/lists/x.pls";
  EXPECT_EQ(list.ResolvePath("..\\a.mp3"), "/home/u/lists/../a.mp3");
}

// ---------------------------------------------------------------- PLS writing

// Removing an entry takes its file, title and length together; what is
// left is written as any list is.
TEST(PlaylistEdit, DeleteTakesTheWholeEntryAndClearEmpties) {
  TempFolder dir;
  WriteFile(dir.File("three.pls"),
            "[playlist]\nFile1=/m/a.mp3\nTitle1=A\nLength1=11\nFile2=/m/b.mp3\nTitle2=B\n"
            "Length2=22\nFile3=/m/c.mp3\nTitle3=C\nLength3=33\nNumberOfEntries=3\n");
  // Indexes -1 and 3 lie outside the three-entry list; they are refused and leave all three lists
  // untouched. In-range indexes remove the same position from FFiles, FTitles and FLengths.
  const struct {
    int index;
    bool removed;
    std::vector<std::string> files;
    std::vector<std::string> titles;
    std::vector<std::string> lengths;
  } cases[] = {
      {0, true, {"/m/b.mp3", "/m/c.mp3"}, {"B", "C"}, {"22", "33"}},
      {1, true, {"/m/a.mp3", "/m/c.mp3"}, {"A", "C"}, {"11", "33"}},
      {2, true, {"/m/a.mp3", "/m/b.mp3"}, {"A", "B"}, {"11", "22"}},
      {-1, false, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, {"A", "B", "C"}, {"11", "22", "33"}},
      {3, false, {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, {"A", "B", "C"}, {"11", "22", "33"}},
  };
  // Each case reloads the file, so deletions do not accumulate.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    TPlaylist list = PosixList();
    ASSERT_TRUE(list.LoadPLS(dir.File("three.pls"), true));
    EXPECT_EQ(list.Delete(c.index), c.removed);
    EXPECT_EQ(list.FFiles, c.files);
    EXPECT_EQ(list.FTitles, c.titles);
    EXPECT_EQ(list.FLengths, c.lengths);
  }

  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(dir.File("three.pls"), true));
  ASSERT_TRUE(list.Delete(1));
  // Entries after the deleted one are renumbered, so the save writes File2 for what was File3.
  ASSERT_TRUE(list.SavePLS(dir.File("two.pls")));
  EXPECT_EQ(ReadFile(dir.File("two.pls")),
            "[playlist]\r\n"
            "File1=/m/a.mp3\r\nTitle1=A\r\nLength1=11\r\n"
            "File2=/m/c.mp3\r\nTitle2=C\r\nLength2=33\r\n"
            "NumberOfEntries=2\r\n");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  ASSERT_TRUE(list.SavePLS(dir.File("none.pls")));
  EXPECT_EQ(ReadFile(dir.File("none.pls")), "[playlist]\r\nNumberOfEntries=0\r\n");
}

// A new file gets CRLF line ends, the count after the entries, an empty title written as nothing
// and Length "0" from Add. LastError is left empty.
TEST(PlsSave, NewFileIsExactlyTheKeys) {
  TempFolder dir;
  TPlaylist list = PosixList();
  list.Add("/music/a.mp3", "Artist - A");
  list.Add("http://radio.example/live", "");
  ASSERT_TRUE(list.SavePLS(dir.File("new.pls")));
  EXPECT_EQ(ReadFile(dir.File("new.pls")),
            "[playlist]\r\n"
            "File1=/music/a.mp3\r\nTitle1=Artist - A\r\nLength1=0\r\n"
            "File2=http://radio.example/live\r\nTitle2=\r\nLength2=0\r\n"
            "NumberOfEntries=2\r\n");
  EXPECT_EQ(list.LastError(), "");
}

TEST(PlsSave, EmptyPlaylistWritesHeaderAndCount) {
  TempFolder dir;
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.SavePLS(dir.File("empty.pls")));
  EXPECT_EQ(ReadFile(dir.File("empty.pls")), "[playlist]\r\nNumberOfEntries=0\r\n");
}

// An existing file is rewritten in place. The comment line, lines outside the section and keys
// beyond the new count, File3 to File5 here, stay; only the saved entries' keys and the count
// change.
TEST(PlsSave, TwoOverFiveUpdatesInPlace) {
  TempFolder dir;
  const std::string pls = dir.File("five.pls");
  std::string five = "; made by hand\n[playlist]\n";
  for (int n = 1; n <= 5; ++n) {
    const std::string s = std::to_string(n);
    five +=
        "File" + s + "=old" + s + ".mp3\nTitle" + s + "=Old " + s + "\nLength" + s + "=" + s + "\n";
  }
  five += "NumberOfEntries=5\nVersion=2\n\n[other]\nkey=value\n";
  WriteFile(pls, five);

  TPlaylist list = PosixList();
  list.Add("/m/new1.mp3", "New 1");
  list.Add("/m/new2.mp3", "New 2");
  ASSERT_TRUE(list.SavePLS(pls));

  std::string expected = "; made by hand\n[playlist]\n";
  expected += "File1=/m/new1.mp3\nTitle1=New 1\nLength1=0\n";
  expected += "File2=/m/new2.mp3\nTitle2=New 2\nLength2=0\n";
  for (int n = 3; n <= 5; ++n) {
    const std::string s = std::to_string(n);
    expected +=
        "File" + s + "=old" + s + ".mp3\nTitle" + s + "=Old " + s + "\nLength" + s + "=" + s + "\n";
  }
  expected += "NumberOfEntries=2\nVersion=2\n\n[other]\nkey=value\n";
  EXPECT_EQ(ReadFile(pls), expected);

  // The reload gives only two entries, so the count, not the stale keys left in the file, decides
  // what is read.
  TPlaylist again = PosixList();
  ASSERT_TRUE(again.LoadPLS(pls, true));
  EXPECT_EQ(Entries(again),
            (std::vector<Entry>{{"/m/new1.mp3", "New 1", "0"}, {"/m/new2.mp3", "New 2", "0"}}));
}

// Existing keys of any case, with blanks around them, are replaced where they stand by the
// canonical spelling. Keys the file lacks go right after the section's last key line, before the
// blank line ahead of [other]. The header keeps its own case.
TEST(PlsSave, KeysOfAnyCaseReplacedWhereTheyStandAndMissingOnesAddedToTheSection) {
  TempFolder dir;
  const std::string pls = dir.File("mixed.pls");
  WriteFile(pls, "[Playlist]\r\n  FILE1 = old.mp3\r\nnumberofentries=9\r\n\r\n[other]\r\nx=1");
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3", "A");
  ASSERT_TRUE(list.SavePLS(pls));
  EXPECT_EQ(ReadFile(pls),
            "[Playlist]\r\nFile1=/m/a.mp3\r\nNumberOfEntries=1\r\nTitle1=A\r\nLength1=0\r\n"
            "\r\n[other]\r\nx=1");
}

// With no playlist section in the file, one is appended at the end after a CRLF, since the last
// line had no break. The existing lines keep their LF ends.
TEST(PlsSave, MissingSectionAddedAtTheEnd) {
  TempFolder dir;
  const std::string pls = dir.File("other.pls");
  WriteFile(pls, "[other]\nx=1");
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3", "A");
  ASSERT_TRUE(list.SavePLS(pls));
  EXPECT_EQ(ReadFile(pls),
            "[other]\nx=1\r\n[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A\r\nLength1=0\r\n"
            "NumberOfEntries=1\r\n");
}

// Values with edge blanks are written in quotes, so the read, which trims and strips matching
// quotes, can give them back.
TEST(PlsSave, LengthsAndBlanksRoundTrip) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls,
            "[playlist]\nFile1=/m/a.mp3\nTitle1=A\nLength1=-1\n"
            "File2=/m/b.mp3\nTitle2=B\nLength2=215\nNumberOfEntries=2\n");
  TPlaylist list = PosixList();
  ASSERT_TRUE(list.LoadPLS(pls, true));
  list.Add(" /m/c.mp3 ", " Artist ");
  const std::string saved = dir.File("saved.pls");
  ASSERT_TRUE(list.SavePLS(saved));
  EXPECT_NE(ReadFile(saved).find("File3=\" /m/c.mp3 \"\r\nTitle3=\" Artist \"\r\n"),
            std::string::npos);

  // The title keeps its blanks; the name, never a full path with blanks
  // around it, is trimmed as every name read from a list is.
  TPlaylist again = PosixList();
  ASSERT_TRUE(again.LoadPLS(saved, true));
  EXPECT_EQ(Entries(again),
            (std::vector<Entry>{
                {"/m/a.mp3", "A", "-1"}, {"/m/b.mp3", "B", "215"}, {"/m/c.mp3", " Artist ", "0"}}));
}

TEST(PlsSave, LineBreaksInTitlesAndNamesCannotInjectKeys) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3\nFile2=/etc/passwd", "Song\r\nNumberOfEntries=2\rTitle2=evil");
  ASSERT_TRUE(list.SavePLS(pls));
  EXPECT_EQ(ReadFile(pls),
            "[playlist]\r\nFile1=file:///m/a.mp3%0AFile2%3D/etc/passwd\r\n"
            "Title1=Song  NumberOfEntries=2 Title2=evil\r\nLength1=0\r\nNumberOfEntries=1\r\n");
  // The name, a legal one, comes back whole; the title shows on one line.
  TPlaylist again = PosixList();
  ASSERT_TRUE(again.LoadPLS(pls, true));
  EXPECT_EQ(Entries(again), (std::vector<Entry>{{"/m/a.mp3\nFile2=/etc/passwd",
                                                 "Song  NumberOfEntries=2 Title2=evil", "0"}}));
}

// The save must keep the target's mode bits and leave only the one file in the folder, so any
// temporary file it writes is gone afterwards.
TEST(PlsSave, KeepsPermissionsAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls, "[playlist]\nNumberOfEntries=0\n");
  ASSERT_EQ(::chmod(pls.c_str(), 0640), 0);
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3", "A");
  ASSERT_TRUE(list.SavePLS(pls));
  struct stat st {};
  ASSERT_EQ(::stat(pls.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

// Saving through a link writes the file it points to and leaves the link in place.
TEST(PlsSave, ThroughASymbolicLinkKeepsTheLink) {
  TempFolder dir;
  const std::string real = dir.File("real.pls");
  const std::string link = dir.File("link.pls");
  WriteFile(real, "[playlist]\nNumberOfEntries=0\n");
  std::filesystem::create_symlink(real, link);
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3", "A");
  ASSERT_TRUE(list.SavePLS(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(ReadFile(real).find("File1=/m/a.mp3"), std::string::npos);
}

struct SaveFailureCase {
  const char* name;
  int error;  // the system error whose text LastError() must give
};

void PrintTo(const SaveFailureCase& c, std::ostream* os) { *os << c.name; }

class PlsSaveFailure : public ::testing::TestWithParam<SaveFailureCase> {};

// The case name selects the setup: a read-only file, a target inside folders that do not exist, or
// a folder with the target's name. Each save must fail with the matching system error text, leave
// no extra file beside the target and keep the read-only file's bytes.
TEST_P(PlsSaveFailure, ReportsTheReasonAndKeepsTheOldFile) {
  TempFolder dir;
  const std::string old = "[playlist]\r\nFile1=/m/keep.mp3\r\nNumberOfEntries=1\r\n";
  std::string target;
  const std::string name = GetParam().name;
  if (name == "ReadOnlyTarget") {
    target = dir.File("ro.pls");
    WriteFile(target, old);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  } else if (name == "MissingFolder") {
    target = dir.File("no/such/folder/x.pls");
  } else if (name == "TargetIsAFolder") {
    target = dir.File("folder.pls");
    std::filesystem::create_directory(target);
  }

  TPlaylist list = PosixList();
  list.Add("/m/new.mp3", "New");
  EXPECT_FALSE(list.SavePLS(target));
  EXPECT_EQ(list.LastError(), std::system_category().message(GetParam().error));
  if (name == "ReadOnlyTarget") {
    EXPECT_EQ(ReadFile(target), old);
  }
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // MissingFolder creates nothing, so the folder stays empty; the other two cases leave only their
  // own target.
  EXPECT_EQ(files, name == "MissingFolder" ? 0 : 1);

  // A later successful save clears the reason.
  ASSERT_TRUE(list.SavePLS(dir.File("fine.pls")));
  EXPECT_EQ(list.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlsSaveFailure,
                         ::testing::Values(SaveFailureCase{"ReadOnlyTarget", EACCES},
                                           SaveFailureCase{"MissingFolder", ENOENT},
                                           SaveFailureCase{"TargetIsAFolder", EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails part-way (here: the file size limit) leaves the old
// list whole and no half-written file beside it.
TEST(PlsSave, FailedWriteLeavesTheOldFileWhole) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  const std::string old = "[playlist]\r\nFile1=/m/keep.mp3\r\nNumberOfEntries=1\r\n";
  WriteFile(pls, old);
  TPlaylist list = PosixList();
  for (int i = 0; i < 200; ++i) list.Add("/m/song" + std::to_string(i) + ".mp3", "Song");

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored, so passing the limit makes the write fail with EFBIG instead of ending the
  // test process.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // 1024 bytes is less than 200 entries need, so the write fails part-way.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = list.SavePLS(pls);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(ok);
  EXPECT_EQ(list.LastError(), std::system_category().message(EFBIG));
  EXPECT_EQ(ReadFile(pls), old);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

// A list saved under the Posix style reads back under the Windows style too; titles and network
// addresses do not depend on the style.
TEST(PlsSave, SavedListReadsBackUnderBothStyles) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  TPlaylist list = PosixList();
  list.Add("/m/a.mp3", "A");
  list.Add("http://radio.example/x", "Radio");
  ASSERT_TRUE(list.SavePLS(pls));
  for (PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
    TPlaylist again;
    again.SetPathStyle(style);
    ASSERT_TRUE(again.LoadPLS(pls, true));
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.GetEntryTitle(0), "A");
    EXPECT_EQ(again.GetEntryFileName(1), "http://radio.example/x");
  }
}

// Saving over any existing file, however odd, and reading it back gives
// exactly the saved entries.
TEST(PlsSave, OverRandomFilesReadsBackExactly) {
  // The pieces mix section headers, keys of any case, counts, quotes, comment marks, every line
  // end, NUL and the byte order mark, so each old file holds odd forms for the rewrite to meet.
  static const std::string pieces[] = {"[playlist]",
                                       "[PLAYLIST]",
                                       "[other]",
                                       "File1",
                                       "file2",
                                       "Title1",
                                       "LENGTH3",
                                       "File4",
                                       "NumberOfEntries",
                                       "numberofentries",
                                       "=",
                                       "=7",
                                       "=0x",
                                       " ",
                                       "\"",
                                       ";",
                                       "\r\n",
                                       "\n",
                                       "\r",
                                       std::string(1, '\0'),
                                       "\xEF\xBB\xBF",
                                       "x"};
  std::mt19937 random(4);
  std::uniform_int_distribution<int> entries(0, 5);
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  // Whatever the old file held, saving a known list over it and reading it back must give exactly
  // that list, with no stale keys or counts leaking in.
  for (int round = 0; round < 100; ++round) {
    WriteFile(pls, testsupport::RandomText(random, pieces, 60));
    TPlaylist list = PosixList();
    std::vector<Entry> expected;
    for (int i = entries(random); i > 0; --i) {
      const std::string n = std::to_string(i);
      list.Add("/m/" + n + ".mp3", "T" + n);
      list.FLengths.back() = n;
      expected.push_back({"/m/" + n + ".mp3", "T" + n, n});
    }
    ASSERT_TRUE(list.SavePLS(pls)) << list.LastError();
    TPlaylist again = PosixList();
    ASSERT_TRUE(again.LoadPLS(pls, true));
    ASSERT_EQ(Entries(again), expected) << "round " << round;
  }
}

// Entry numbers and counts in list files never follow the user's locale.
TEST(PlsSave, NumbersIgnoreTheLocale) {
  // Both the C and the C++ global locales are switched, since number formatting can follow either.
  // With 1234 entries the numbers reach four digits, where a locale's grouping would show.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "sr_RS.UTF-8@latin"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  // scripts/setup-deps generates de_DE.UTF-8, so that this runs wherever the
  // tests are run the documented way.
  ASSERT_NE(chosen, nullptr) << "no German or Serbian locale: run scripts/setup-deps";
  const std::locale previousGlobal = std::locale::global(std::locale(chosen));

  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  TPlaylist list = PosixList();
  for (int i = 0; i < 1234; ++i) list.Add("/m/" + std::to_string(i) + ".mp3", "T");
  const bool saved = list.SavePLS(pls);
  // A hex count is also read under the locale: 0x2 must still give two entries, so the total is
  // 1234 plus 2.
  WriteFile(dir.File("hex.pls"), "[playlist]\nFile1=a\nFile2=b\nNumberOfEntries=0x2\n");
  TPlaylist again = PosixList();
  const bool loaded = again.LoadPLS(pls, true) && again.LoadPLS(dir.File("hex.pls"), false);

  // Both locales are restored before asserting, so a failure does not leave them set for later
  // tests.
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_TRUE(saved);
  ASSERT_TRUE(loaded);
  const std::string text = ReadFile(pls);
  EXPECT_NE(text.find("\r\nFile1234=/m/1233.mp3\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nNumberOfEntries=1234\r\n"), std::string::npos);
  EXPECT_EQ(again.Count(), 1236);
}

// ---------------------------------------------------------------- accessors

TEST(Accessors, IndexOutsideTheListGivesEmptyText) {
  // Indexes before the start or past the end give empty text rather than failing, and Add gives
  // each entry the length "0".
  TPlaylist list = PosixList();
  list.Add("a.mp3", "A");
  EXPECT_EQ(list.GetEntryFileName(-1), "");
  EXPECT_EQ(list.GetEntryFileName(1), "");
  EXPECT_EQ(list.GetEntryTitle(1), "");
  EXPECT_EQ(list.GetEntryFileName(0), "a.mp3");
  EXPECT_EQ(list.FLengths, std::vector<std::string>{"0"});
}

// The default title is the part after the last separator, without its extension. Under Windows a
// colon separates too, so "x:y" gives "y", while Posix keeps "x:y"; both styles split on the
// backslash.
TEST(Accessors, DefaultTitleFollowsThePathStyle) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  WriteFile(pls, "[playlist]\nFile1=C:\\Music\\Song.mp3\nFile2=/m/x:y.mp3\nNumberOfEntries=2\n");
  TPlaylist windows;
  windows.SetPathStyle(PathStyle::Windows);
  ASSERT_TRUE(windows.LoadPLS(pls, true));
  EXPECT_EQ(windows.FTitles, (std::vector<std::string>{"Song", "y"}));
  TPlaylist posix = PosixList();
  ASSERT_TRUE(posix.LoadPLS(pls, true));
  EXPECT_EQ(posix.FTitles, (std::vector<std::string>{"Song", "x:y"}));
}

}  // namespace
}  // namespace tonaro
