/*
 * Checks ParseM3u directly, below the playlist class: each case gives raw text and the path and
 * optional title pairs it should yield. Item reduces each parsed entry to those two fields so that
 * a whole result compares in one check, and the printers name failing cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "playlist/M3uReader.h"

namespace tonaro {
namespace {

using namespace std::string_literals;

struct Item {
  std::string path;
  std::optional<std::string> title;
  bool operator==(const Item&) const = default;
};

void PrintTo(const Item& item, std::ostream* os) {
  *os << "{'" << item.path << "', " << (item.title ? "'" + *item.title + "'" : "none") << "}";
}

// Copies each entry's path and title. A path with no title line before it has nullopt, which
// differs from an empty title.
std::vector<Item> Parse(std::string_view text) {
  std::vector<Item> items;
  for (M3uEntry& e : ParseM3u(text)) items.push_back(Item{e.path, e.title});
  return items;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Item> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class M3uParse : public ::testing::TestWithParam<Case> {};

TEST_P(M3uParse, PairsTitlesWithPaths) { EXPECT_EQ(Parse(GetParam().text), GetParam().expected); }

// Unlike the playlist class, the parser keeps paths untrimmed. It treats an #EXTINF line with no
// colon as a comment and yields nothing when a NUL starts the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, M3uParse,
    ::testing::Values(
        Case{"PathKeptUntrimmed", " a.mp3 \t\n", {{" a.mp3 \t", std::nullopt}}},
        Case{"IndentedTitleLine", "  #EXTINF:1,T \nb\n", {{"b", "T "}}},
        Case{"CommaInPathIsPartOfIt", "#EXTINF:1,T\na,b.mp3\n", {{"a,b.mp3", "T"}}},
        Case{"TitleWithoutColonIsAComment", "#EXTINF\n#EXTM3U\n# x\nb\n", {{"b", std::nullopt}}},
        Case{"EmptyTitle", "#EXTINF:1,\nb\n", {{"b", ""}}},
        Case{"TitlesNeverCarryOver", "#EXTINF:1,T\na\nb\n", {{"a", "T"}, {"b", std::nullopt}}},
        Case{"BlankLineBetweenTitleAndPath", "#EXTINF:1,T\n\n \nb\n", {{"b", "T"}}},
        Case{"ControlCharactersCountAsBlank", "\x01\x1F\nb\n", {{"b", std::nullopt}}},
        Case{"HighBytesAreText", "\xA0\n", {{"\xA0", std::nullopt}}},
        Case{"MarkOnlyAtTheStart",
             "a\n\xEF\xBB\xBF"
             "b\n",
             {{"a", std::nullopt},
              {"\xEF\xBB\xBF"
               "b",
               std::nullopt}}},
        Case{"NulAtStart", "\0a\n"s, {}},
        Case{"CrLfIsOneBreak", "a\r\n\r\nb", {{"a", std::nullopt}, {"b", std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes a title and a path of 2^20 bytes each, then a thousand CRLF pairs. Only one entry comes
// out, so the blank lines give none and neither long line is cut.
TEST(M3uParse, VeryLongLineAndManyLines) {
  std::string text = "#EXTINF:1," + std::string(1 << 20, 't') + "\n" + std::string(1 << 20, 'p');
  for (int i = 0; i < 1000; ++i) text += "\r\n";
  auto entries = ParseM3u(text);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path.size(), 1u << 20);
  EXPECT_EQ(entries[0].title->size(), 1u << 20);
}

}  // namespace
}  // namespace tonaro
