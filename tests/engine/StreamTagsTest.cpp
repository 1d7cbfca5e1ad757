// The pure tag functions: the header walk, line search, values, song titles.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "audio/StreamTags.h"

namespace tonaro {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Each NUL ends a line, and an empty line (two NULs in a row) ends the block, so nothing after it
// is read.
TEST(HeaderLines, SplitsAtNulsAndStopsAtTheClosingEmptyLine) {
  EXPECT_EQ(HeaderLines("ICY 200 OK\0icy-name:A\0icy-url:u\0\0icy-name:after\0\0"s),
            (Lines{"ICY 200 OK", "icy-name:A", "icy-url:u"}));
}

// A last line with no closing NUL is still returned, and empty input gives no lines.
TEST(HeaderLines, EndOfDataEndsTheLastLine) {
  EXPECT_EQ(HeaderLines("a:1\0b:2"s), (Lines{"a:1", "b:2"}));
  EXPECT_EQ(HeaderLines(""), Lines{});
}

TEST(HeaderLines, ALineCutByTheLimitIsDropped) {
  // 12 bytes: "abc\0" (4) then "defghijk..." is cut at byte 10.
  EXPECT_EQ(HeaderLines("abc\0defghijklmn\0\0"s, 10), (Lines{"abc"}));
  // "abc\0" is 4 bytes and "defgh\0" is 6, so this line and its NUL end exactly at the 10-byte
  // limit and are kept. A line whose end lies past the limit is dropped whole.
  EXPECT_EQ(HeaderLines("abc\0defgh\0\0"s, 10), (Lines{"abc", "defgh"}));
}

// Each filler line is 210 bytes and is repeated until the block passes 60 KiB. "x-pad:" and its
// NUL take 7 bytes, so the padding leaves block.size() at exactly kHeaderWalkLimit - 10.
TEST(HeaderLines, TheWholeBlockIsWalkedUpTo64KiB) {
  std::string block;
  while (block.size() < 60 * 1024) block += "x-filler:" + std::string(200, 'f') + '\0';
  block += "icy-name:Deep Station"s + '\0';
  block += "x-pad:" + std::string(kHeaderWalkLimit - 10 - block.size() - 7, 'p') + '\0';
  // This line starts 10 bytes before the cap and ends after it.
  block += "icy-url:http://cut.example/"s + '\0' + '\0';
  const Lines lines = HeaderLines(block);
  const int name = FindTagLine(lines, "icy-name");
  ASSERT_GE(name, 0);
  EXPECT_EQ(lines[name], "icy-name:Deep Station");
  // The last line kept is the pad, which shows the cut line is dropped rather than shortened.
  EXPECT_EQ(lines.back().substr(0, 6), "x-pad:");
  EXPECT_EQ(FindTagLine(lines, "icy-url"), -1);
  // Without the cap in the way the same line is read.
  EXPECT_GE(FindTagLine(HeaderLines(block, 2 * kHeaderWalkLimit), "icy-url"), 0);
}

struct KeyCase {
  const char* what;
  Lines lines;
  const char* key;
  int index;
};

class FindKey : public ::testing::TestWithParam<KeyCase> {};

// A match needs the key, in any ASCII letter case, at the very start of a line and followed
// directly by a colon. When several lines match, the highest index is returned; with no match the
// result is -1.
TEST_P(FindKey, LastLineStartingWithTheKeyAndItsColonWins) {
  EXPECT_EQ(FindTagLine(GetParam().lines, GetParam().key), GetParam().index) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindKey,
    ::testing::Values(KeyCase{"last of several, any case",
                              {"ICY 200 OK", "icy-name:Real", "ICY-NAME:Second"},
                              "icy-name",
                              2},
                      KeyCase{"the key inside a later value",
                              {"icy-name:Real", "x-note:see Icy-Name:x"},
                              "icy-name",
                              0},
                      KeyCase{"the key inside a song title",
                              {"icy-name:Radio One", "StreamTitle='DJ icy-name mix';"},
                              "icy-name",
                              0},
                      KeyCase{"a longer name", {"icy-name-extra:x", "icy-names:y"}, "icy-name", -1},
                      KeyCase{
                          "no colon after the key", {"icy-name Radio", "icy-name"}, "icy-name", -1},
                      KeyCase{"not at the start", {" icy-name:x", "x-icy-name:y"}, "icy-name", -1},
                      KeyCase{"empty value", {"icy-url:"}, "icy-url", 0},
                      KeyCase{"missing", {"ICY 200 OK"}, "icy-url", -1},
                      KeyCase{"no lines", {}, "icy-name", -1},
                      // "č" (UTF-8) is not folded to anything.
                      KeyCase{"only ASCII letters fold", {"čaj:x"}, "ČAJ", -1},
                      KeyCase{"bytes beyond ASCII match themselves", {"čaj:x"}, "čaj", 0}),
    [](const auto& info) {
      // Builds a test name from the description, putting an underscore for each byte that is not a
      // letter or digit. The cast keeps isalnum's argument non-negative for UTF-8 bytes such as
      // those of "č".
      std::string name;
      for (char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Finds the field in any case; an empty line has no title.
TEST(HasSongTitle, LooksForTheFieldInAnyCase) {
  EXPECT_TRUE(HasSongTitle("StreamTitle='x';"));
  EXPECT_TRUE(HasSongTitle("streamtitle=''"));
  EXPECT_FALSE(HasSongTitle("StreamUrl='x';"));
  EXPECT_FALSE(HasSongTitle(""));
}

// The split is at the first colon only, so the colons of a URL stay in the value and leading
// blanks are kept. A line with no colon is returned whole.
TEST(TagValue, TextAfterTheFirstColonUntrimmed) {
  EXPECT_EQ(TagValue("icy-name:Radio One"), "Radio One");
  EXPECT_EQ(TagValue("icy-name: Radio One"), " Radio One");
  EXPECT_EQ(TagValue("icy-url:http://radio.example:8000/"), "http://radio.example:8000/");
  EXPECT_EQ(TagValue("icy-name:"), "");
  EXPECT_EQ(TagValue("no colon here"), "no colon here");
}

struct SongCase {
  const char* line;
  const char* title;
};

class Song : public ::testing::TestWithParam<SongCase> {};

// The title starts after StreamTitle=' and ends at an apostrophe followed by ";", so apostrophes
// inside it survive. With no closing ";", a final apostrophe is dropped, and with none at all the
// title runs to the end of the line.
TEST_P(Song, TitleRunsToTheApostropheThatEndsTheField) {
  EXPECT_EQ(SongTitle(GetParam().line), GetParam().title) << GetParam().line;
}

// The field is found anywhere in the line and in any case, as "x'StreamTitle='Real';" and the
// upper-case row show. A value with no quotes gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Table, Song,
    ::testing::Values(SongCase{"StreamTitle='Band - Tune';StreamUrl='http://x';", "Band - Tune"},
                      SongCase{"StreamTitle='Guns N' Roses - Don't Cry';StreamUrl='';",
                               "Guns N' Roses - Don't Cry"},
                      SongCase{"StreamTitle='Band - Tune", "Band - Tune"},
                      SongCase{"StreamTitle='Band - Tune'", "Band - Tune"},
                      SongCase{"StreamTitle='It's';", "It's"},
                      SongCase{"StreamTitle='';StreamUrl='x';", ""}, SongCase{"StreamTitle=;", ""},
                      SongCase{"STREAMTITLE='Upper';", "Upper"},
                      SongCase{"StreamUrl='u';StreamTitle='After url';", "After url"},
                      SongCase{"x'StreamTitle='Real';", "Real"}));

}  // namespace
}  // namespace tonaro
