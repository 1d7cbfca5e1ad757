/*
 * Tests IniFile, which parses text into sections and keys and serializes it back. Lookups ignore
 * case in section and key names and take the first of a repeated key or section. An absent key
 * reads as nullopt, which is distinct from an empty value. Set edits the text in place, while
 * reads keep seeing the text as it was parsed. Serialize returns the original bytes, minus any
 * leading byte-order mark, except on the lines Set touched. Table cases pin the reading and
 * writing rules, and two seeded random tests check round trips over many generated files and
 * values.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "playlist/IniFile.h"
#include "support/RandomText.h"

namespace tonaro {
namespace {

using namespace std::string_literals;

TEST(IniRead, AbsentDiffersFromEmpty) {
  // A bare empty value, one of only blanks and a pair of empty quotes all read as "". Get falls
  // back to its default only when the key is absent.
  const IniFile ini("[s]\nempty=\nblank=   \nquoted=\"\"\n");
  EXPECT_EQ(ini.Value("s", "empty"), "");
  EXPECT_EQ(ini.Value("s", "blank"), "");
  EXPECT_EQ(ini.Value("s", "quoted"), "");
  EXPECT_EQ(ini.Value("s", "absent"), std::nullopt);
  EXPECT_EQ(ini.Value("absent", "empty"), std::nullopt);
  EXPECT_EQ(ini.Get("s", "absent", "dflt"), "dflt");
  EXPECT_EQ(ini.Get("s", "empty", "dflt"), "");
}

struct ValueCase {
  std::string line;  // the key line after "[s]\n", key "k"
  std::optional<std::string> expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << "'" << c.line.substr(0, 40) << "'"; }

class IniValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValue, ReadsByTheRules) {
  const IniFile ini("[s]\n" + GetParam().line + "\n");
  // Looking up with "S" and "K" checks that section and key names match without regard to case.
  EXPECT_EQ(ini.Value("S", "K"), GetParam().expected);
}

// Blanks and tabs are trimmed around key and value, and inner blanks stay. A matching pair of
// outer quotes is stripped, keeping what lies inside. A quote with no partner stays, so 'a'b'
// reads a'b while "v' is kept whole. The first '=' splits the line, a NUL ends the value, and no
// length limit applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniValue,
    ::testing::Values(ValueCase{"k=v", "v"}, ValueCase{"K=v", "v"},
                      ValueCase{" \t k \t= \t v w \t", "v w"}, ValueCase{"k=\"v\"", "v"},
                      ValueCase{"k='v'", "v"}, ValueCase{"k=\" v \"", " v "},
                      ValueCase{"k=\"v'", "\"v'"}, ValueCase{"k=\"", "\""},
                      ValueCase{"k='a'b'", "a'b"}, ValueCase{"k=a=b", "a=b"},
                      ValueCase{"k=a\0b"s, "a"}, ValueCase{"k", std::nullopt},
                      ValueCase{";k=v", std::nullopt}, ValueCase{"k1=v", std::nullopt},
                      ValueCase{"k=" + std::string(1 << 20, 'y'), std::string(1 << 20, 'y')},
                      ValueCase{"k=\"" + std::string(5000, 'y') + "\"", std::string(5000, 'y')}));

std::vector<std::string> Keys(const IniFile& ini, std::string_view section) {
  std::vector<std::string> keys;
  for (const IniFile::KeyLine& key : ini.KeyLines(section)) {
    // Pairs the key as spelled in the file with the value read from its line.
    keys.push_back(std::string(key.key) + "=" + ini.ValueAt(key.line));
  }
  return keys;
}

TEST(IniRead, KeyLinesInFileOrder) {
  const IniFile ini("top=1\n[S]\nb=1\n a = 2 \nB=3\nnoequals\n[t]\nc=1\n[s]\nd=1\n");
  // Only the first [s] counts, matched without case. Lines without '=' and keys before any section
  // are skipped. B=3 is listed separately from b even though lookup treats them as one key.
  EXPECT_EQ(Keys(ini, "s"), (std::vector<std::string>{"b=1", "a=2", "B=3"}));
  EXPECT_EQ(Keys(ini, "T"), (std::vector<std::string>{"c=1"}));
  EXPECT_TRUE(Keys(ini, "none").empty());
  EXPECT_EQ(ini.Value("s", "b"), "1");           // the first of a repeated key counts
  EXPECT_EQ(ini.Value("s", "d"), std::nullopt);  // a repeated section does not count
}

TEST(IniRead, CopiesStayValid) {
  IniFile original("[s]\nkey=value\n");
  IniFile copy = original;
  // The copy must not point into the original's text once that is replaced.
  original = IniFile("[other]\n");
  EXPECT_EQ(Keys(copy, "s"), (std::vector<std::string>{"key=value"}));
  EXPECT_EQ(copy.Value("s", "key"), "value");
}

TEST(IniRead, ReadingSeesTheFileAsParsedAfterSet) {
  IniFile ini("[s]\nkey=old\n");
  ini.Set("s", "key", "new");
  ini.Set("s", "added", "x");
  ini.Set("t", "other", "y");
  // Reads still see the parsed text after Set, which changes only what Serialize returns.
  EXPECT_EQ(ini.Value("s", "key"), "old");
  EXPECT_EQ(ini.Value("s", "added"), std::nullopt);
  EXPECT_EQ(ini.Value("t", "other"), std::nullopt);
}

struct WriteCase {
  const char* name;
  std::string before;
  std::vector<std::pair<std::string, std::string>> sets;  // into section "s"
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatIsSet) {
  IniFile ini(GetParam().before);
  // The sets go into section "s" in order, and the whole serialized text is compared byte for
  // byte.
  for (const auto& [key, value] : GetParam().sets) ini.Set("s", key, value);
  EXPECT_EQ(ini.Serialize(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"NewFile", "", {{"a", "1"}, {"b", ""}}, "[s]\r\na=1\r\nb=\r\n"},
        WriteCase{"NothingSet", "x\r\n[s]\n\ra=1", {}, "x\r\n[s]\n\ra=1"},
        WriteCase{"ReplacedWhereItStandsKeepingItsLineEnd",
                  "[s]\na=1\rB = 2\r\nc=3\n",
                  {{"b", "new"}},
                  "[s]\na=1\rb=new\r\nc=3\n"},
        WriteCase{
            "FirstOfTwiceGivenKeyReplaced", "[s]\na=1\na=2\n", {{"a", "x"}}, "[s]\na=x\na=2\n"},
        WriteCase{"SameKeySetTwice", "[s]\n", {{"n", "1"}, {"N", "2"}}, "[s]\nN=2\r\n"},
        WriteCase{"AddedAfterLastNonBlankLineOfSection",
                  "[s]\na=1\n; note\n\n\n[t]\nb=1\n",
                  {{"c", "3"}},
                  "[s]\na=1\n; note\nc=3\r\n\n\n[t]\nb=1\n"},
        WriteCase{"AddedToTheFirstOfTwoSections",
                  "[s]\na=1\n[s]\nb=1\n",
                  {{"b", "2"}},
                  "[s]\na=1\nb=2\r\n[s]\nb=1\n"},
        WriteCase{
            "AddedAfterLastLineWithoutBreak", "[s]\na=1", {{"b", "2"}}, "[s]\na=1\r\nb=2\r\n"},
        WriteCase{"SectionAddedAtEnd", "[t]\nx=1\n", {{"a", "1"}}, "[t]\nx=1\n[s]\r\na=1\r\n"},
        WriteCase{
            "SectionAddedAfterTextWithoutBreak", "junk", {{"a", "1"}}, "junk\r\n[s]\r\na=1\r\n"},
        WriteCase{"ByteOrderMarkNotWritten",
                  "\xEF\xBB\xBF[s]\r\na=1\r\n",
                  {{"a", "2"}},
                  "[s]\r\na=2\r\n"},
        WriteCase{"LineBreaksInValuesBecomeBlanks",
                  "",
                  {{"a", "x\r\ny\rz\n\0"s}},
                  "[s]\r\na=\"x  y z  \"\r\n"},
        WriteCase{"ValuesTheReaderWouldChangeAreQuoted",
                  "[s]\nq=1\n",
                  {{"a", " lead"},
                   {"b", "trail\t"},
                   {"q", "\"Quoted\""},
                   {"c", "'Round Midnight'"},
                   {"d", "\"\""},
                   {"e", " "}},
                  "[s]\nq=\"\"Quoted\"\"\na=\" lead\"\r\nb=\"trail\t\"\r\n"
                  "c=\"'Round Midnight'\"\r\nd=\"\"\"\"\r\ne=\" \"\r\n"},
        WriteCase{
            "OtherValuesWrittenAsTheyAre",
            "",
            {{"a", "\"half"}, {"b", "\"mixed'"}, {"c", "\""}, {"d", "in ner"}, {"e", "x\"y\"z"}},
            "[s]\r\na=\"half\r\nb=\"mixed'\r\nc=\"\r\nd=in ner\r\ne=x\"y\"z\r\n"},
        WriteCase{"OtherBytesKept",
                  "\x01\xFF=\0\n[s]\n"s,
                  {{"a", "\xC5\xA1"}},
                  "\x01\xFF=\0\n[s]\na=\xC5\xA1\r\n"s}),
    [](const auto& info) { return std::string(info.param.name); });

// Random files built from the pieces that matter to the parser: whatever
// the bytes, writing nothing gives them back unchanged, and setting a key
// makes it read back while every other key keeps its value.
std::string RandomIni(std::mt19937& random) {
  static const std::string pieces[] = {"[playlist]",
                                       "[PlayList ]",
                                       "[other]",
                                       "[",
                                       "]",
                                       "File1",
                                       "file1",
                                       "Title1",
                                       "x",
                                       " ",
                                       "\t",
                                       "=",
                                       "\"",
                                       "'",
                                       ";",
                                       "\r\n",
                                       "\n",
                                       "\r",
                                       std::string(1, '\0'),
                                       "\xEF\xBB\xBF",
                                       "\xC5\xA1"};
  return testsupport::RandomText(random, pieces, 40);
}

std::vector<std::string> AllKeyValues(const IniFile& ini, std::string_view section) {
  std::vector<std::string> out;
  for (const IniFile::KeyLine& key : ini.KeyLines(section)) {
    out.push_back(std::string(key.key) + "=" + ini.ValueAt(key.line));
  }
  return out;
}

TEST(IniRandom, UntouchedFilesRoundTripAndSetKeysReadBack) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 5000; ++round) {
    const std::string text = RandomIni(random);
    std::string withoutMark = text;
    while (withoutMark.rfind("\xEF\xBB\xBF", 0) == 0) withoutMark.erase(0, 3);
    const IniFile ini(text);
    ASSERT_EQ(ini.Serialize(), withoutMark) << "round " << round;

    IniFile changed(text);
    // Title1 is set, then read back through different spellings of section and key, which checks
    // case-insensitive matching after a rewrite.
    changed.Set("playlist", "Title1", "new");
    const IniFile reread(changed.Serialize());
    ASSERT_EQ(reread.Value("PLAYLIST", "title1"), "new") << "round " << round;
    ASSERT_EQ(AllKeyValues(reread, "other"), AllKeyValues(ini, "other")) << "round " << round;
    std::vector<std::string> before = AllKeyValues(ini, "playlist");
    std::vector<std::string> after = AllKeyValues(reread, "playlist");
    // The "Title1=" prefix matches only that exact spelling, so the other playlist keys must come
    // back unchanged.
    std::erase_if(before, [](const std::string& k) { return k.rfind("Title1=", 0) == 0; });
    std::erase_if(after, [](const std::string& k) { return k.rfind("Title1=", 0) == 0; });
    ASSERT_EQ(after, before) << "round " << round;
  }
}

// Any value without a line break or NUL reads back exactly as it was set,
// whatever blanks and quotes it starts or ends with.
TEST(IniRandom, EverySetValueReadsBackExactly) {
  static const std::string pieces[] = {" ", "\t", "\"", "'",        "x",   "=",
                                       ";", "[",  "]",  "\xC5\xA1", "\x01"};
  std::mt19937 random(1412);
  for (int round = 0; round < 5000; ++round) {
    // Values are built from blanks, quotes and separators but never a line break or NUL. Replacing
    // an existing key and adding a new one must both read back exactly.
    const std::string value = testsupport::RandomText(random, pieces, 8);
    IniFile ini("[s]\nk=old\n");
    ini.Set("s", "k", value);
    ini.Set("s", "new", value);
    const IniFile reread(ini.Serialize());
    ASSERT_EQ(reread.Value("s", "k"), value) << "round " << round;
    ASSERT_EQ(reread.Value("s", "new"), value) << "round " << round;
  }
}

}  // namespace
}  // namespace tonaro
