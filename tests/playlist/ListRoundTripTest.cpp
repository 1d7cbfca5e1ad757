// Whatever a list read gives, a save writes so that the next read gives it
// back: names that the plain form would not carry as percent-encoded
// "file://" addresses, values with edge blanks or wrapping quotes in quotes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "playlist/ListEntries.h"
#include "playlist/ListFiles.h"
#include "playlist/PlayListClass.h"
#include "support/RandomText.h"
#include "support/TempFolder.h"
#include "text/AsciiText.h"

namespace tonaro {
namespace {

using namespace std::string_literals;
using platform::PathStyle;
using test::Entries;
using test::Entry;
using test::ReadFile;
using test::WriteFile;
using testsupport::TempFolder;

TPlaylist PosixList() {
  TPlaylist list;
  list.SetPathStyle(PathStyle::Posix);
  return list;
}

std::vector<Entry> SaveAndLoad(const std::vector<Entry>& entries, const std::string& pls) {
  TPlaylist list = PosixList();
  for (const Entry& e : entries) {
    list.Add(e.file, e.title);
    list.FLengths.back() = e.length;
  }
  EXPECT_TRUE(list.SavePLS(pls)) << list.LastError();
  TPlaylist again = PosixList();
  EXPECT_TRUE(again.LoadPLS(pls, true));
  return Entries(again);
}

struct RoundTripCase {
  const char* name;
  Entry entry;
  std::string written;  // the key lines of the entry, as saved
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class PlsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PlsRoundTrip, SavedEntryReadsBackExactly) {
  TempFolder dir;
  const std::string pls = dir.File("x.pls");
  const Entry& entry = GetParam().entry;
  EXPECT_EQ(SaveAndLoad({entry}, pls), std::vector<Entry>{entry});
  EXPECT_EQ(ReadFile(pls), "[playlist]\r\n" + GetParam().written + "NumberOfEntries=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlsRoundTrip,
    ::testing::Values(
        RoundTripCase{"PlainNamesStayPlain",
                      {"/m/Artist - Song (1).mp3", "Artist - Song", "215"},
                      "File1=/m/Artist - Song (1).mp3\r\nTitle1=Artist - Song\r\nLength1=215\r\n"},
        RoundTripCase{"QuotedTitle",
                      {"/m/a.mp3", "\"Quoted\"", "0"},
                      "File1=/m/a.mp3\r\nTitle1=\"\"Quoted\"\"\r\nLength1=0\r\n"},
        RoundTripCase{"SingleQuotedTitle",
                      {"/m/a.mp3", "'Round Midnight'", "0"},
                      "File1=/m/a.mp3\r\nTitle1=\"'Round Midnight'\"\r\nLength1=0\r\n"},
        RoundTripCase{"EdgeBlanksInTitleAndLength",
                      {"/m/a.mp3", " Artist\t", " 7 "},
                      "File1=/m/a.mp3\r\nTitle1=\" Artist\t\"\r\nLength1=\" 7 \"\r\n"},
        RoundTripCase{"EmptyTitleAndLength",
                      {"/m/a.mp3", "", ""},
                      "File1=/m/a.mp3\r\nTitle1=\r\nLength1=\r\n"},
        RoundTripCase{"TrailingBlankInName",
                      {"/music/a.mp3 ", "a", "0"},
                      "File1=file:///music/a.mp3%20\r\nTitle1=a\r\nLength1=0\r\n"},
        RoundTripCase{"BackslashInName",
                      {"/a\\b.mp3", "b", "0"},
                      "File1=file:///a%5Cb.mp3\r\nTitle1=b\r\nLength1=0\r\n"},
        RoundTripCase{"ControlByteInName",
                      {"/mus\x03", "mus", "0"},
                      "File1=file:///mus%03\r\nTitle1=mus\r\nLength1=0\r\n"},
        RoundTripCase{"PercentAndQuotesInAnEncodedName",
                      {"/m/100%00 \"x\"\t", "x", "0"},
                      "File1=file:///m/100%2500%20%22x%22%09\r\nTitle1=x\r\nLength1=0\r\n"},
        RoundTripCase{"PercentInAPlainName",
                      {"/m/a%41.mp3", "a", "0"},
                      "File1=/m/a%41.mp3\r\nTitle1=a\r\nLength1=0\r\n"},
        RoundTripCase{"BytesThatAreNotUtf8",
                      {"/m/\x8A"
                       "est\xE8.wav",
                       "\xC3\x28\xFF", "0"},
                      "File1=/m/\x8A"
                      "est\xE8.wav\r\nTitle1=\xC3\x28\xFF\r\nLength1=0\r\n"},
        RoundTripCase{"NetworkAddressKept",
                      {"http://radio.example/a b?x=\"1\"", "Radio", "-1"},
                      "File1=http://radio.example/a b?x=\"1\"\r\nTitle1=Radio\r\nLength1=-1\r\n"},
        RoundTripCase{"NameLongerThanTheOldCut",
                      {"/" + std::string(5000, 'd') + ".mp3", std::string(70000, 't'), "0"},
                      "File1=/" + std::string(5000, 'd') +
                          ".mp3\r\nTitle1=" + std::string(70000, 't') + "\r\nLength1=0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The losses found by fuzzing the load, save, load cycle: each list, loaded,
// saved and loaded again, gives what it gave the first time.
TEST(PlsRoundTrip, ListsFromElsewhereSurviveASave) {
  TempFolder dir;
  const std::string longFolder = std::string(1100, 'd');
  const std::string lists[] = {
      "[playlist]\nFile1=file:///a%5Cb.mp3\nFile2=file:///mus%03\nNumberOfEntries=2\n",
      "[playlist]\nFile1=" + longFolder + "/a.mp3\nNumberOfEntries=1\n",
      "[playlist]\nFile1=file://localhost/x%20\nTitle1=\"\"Q\"\"\nFile2=file:///%0Aa%0D\n"
      "NumberOfEntries=2\n",
      "[playlist]\nFile1=file:///%00x\nFile2=file://host/y\nFile3=smb://h/s\nNumberOfEntries=3\n",
  };
  for (const std::string& text : lists) {
    const std::string pls = dir.File("in.pls");
    WriteFile(pls, text);
    TPlaylist first = PosixList();
    ASSERT_TRUE(first.LoadPLS(pls, true));
    ASSERT_TRUE(first.SavePLS(dir.File("out.pls")));
    TPlaylist again = PosixList();
    ASSERT_TRUE(again.LoadPLS(dir.File("out.pls"), true));
    EXPECT_EQ(Entries(again), Entries(first)) << text;
  }
}

// Random entries of the kinds a list read can give (full names, addresses,
// titles and lengths of any bytes but line breaks and NUL), saved and
// loaded again, come back equal.
TEST(PlsRoundTrip, RandomEntriesReadBackEqual) {
  static const std::string namePieces[] = {
      "a", "/", "\\", " ", "\t",   "\x01", "\x1F",     "\x7F", "%",       "%41", "%00", "\"", "'",
      "=", ";", "[",  "]", ".mp3", "..",   "\xC5\xA1", "\xFF", "file://", "#",   ":",   "?"};
  static const std::string textPieces[] = {"a", " ", "\t",   "\"",       "'",   "=",  ";",
                                           "[", "]", "\x01", "\xC3\x28", "%20", "\\", "#"};
  static const std::string prefixes[] = {"/",          "/m/",      "http://h/",
                                         "HTTPS://h/", "ftp://h/", "file://host/"};
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> prefix(0, std::size(prefixes) - 1);
  std::uniform_int_distribution<int> count(0, 12);
  auto text = [&](const auto& pieces) { return testsupport::RandomText(random, pieces, 8); };

  TempFolder dir;
  // Each round saves (and flushes) a file: a few hundred rounds of a dozen
  // entries keep this quick.
  for (int round = 0; round < 400; ++round) {
    std::vector<Entry> entries;
    for (int i = count(random); i > 0; --i) {
      const std::string& start = prefixes[prefix(random)];
      std::string file = start + text(namePieces);
      // "file://host/..." is read with every backslash as "/", like any name.
      if (start == "file://host/") std::replace(file.begin(), file.end(), '\\', '/');
      // An address is read trimmed; only full local names keep edge bytes.
      if (file[0] != '/') file = std::string(ascii::Trim(file));
      entries.push_back({file, text(textPieces), text(textPieces)});
    }
    ASSERT_EQ(SaveAndLoad(entries, dir.File("r.pls")), entries) << "round " << round;
  }
}

}  // namespace
}  // namespace tonaro
