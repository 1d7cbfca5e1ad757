/*
 * Tests the parsing of a station's response headers. ParseMetaInt reads the metadata interval, and
 * ParseStreamInfo takes the content type, bit rate and interval from header lines whatever their
 * letter case. HeaderCollector is fed raw header lines ending in CR LF and builds the tag block of
 * the final response: each kept line without its line end, followed by a NUL, with one more NUL at
 * the end. It starts again at each new status line, stops at the first empty line and refuses
 * input beyond kMaxBytes.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "audio/lib/net/IcyHeaders.h"

namespace tonaro::audiolib {
namespace {

using namespace std::string_literals;

struct MetaIntCase {
  const char* value;
  std::size_t expected;
};

class MetaInt : public ::testing::TestWithParam<MetaIntCase> {};

// Only plain decimal digits count, with surrounding spaces allowed, from 1 up to 1048576. A sign,
// trailing text, a space inside the number, zero, overflow or a value above that limit give 0.
TEST_P(MetaInt, OnlyPlainPositiveSaneNumbersCount) {
  EXPECT_EQ(ParseMetaInt(GetParam().value), GetParam().expected)
      << "value: '" << GetParam().value << "'";
}

// 1048576 (2^20) is accepted and 1048577 is not, which fixes the upper limit exactly.
INSTANTIATE_TEST_SUITE_P(
    Values, MetaInt,
    ::testing::Values(MetaIntCase{"8192", 8192}, MetaIntCase{" 16000 ", 16000}, MetaIntCase{"1", 1},
                      MetaIntCase{"1048576", 1048576}, MetaIntCase{"", 0}, MetaIntCase{"0", 0},
                      MetaIntCase{"-8192", 0}, MetaIntCase{"abc", 0}, MetaIntCase{"8192abc", 0},
                      MetaIntCase{"+8192", 0}, MetaIntCase{"1048577", 0},
                      MetaIntCase{"99999999999999999999999", 0}, MetaIntCase{"81 92", 0}));

TEST(StreamInfo, ReadsTheStreamValuesWhateverTheirCase) {
  // The content type comes back in lower case with the part after ';' removed. A repeated bit rate
  // such as "128,128" reads as 128, and icy-name does not affect StreamInfo.
  const std::vector<std::string> lines = {"ICY 200 OK", "icy-name:Radio",
                                          "Content-Type: Audio/MPEG; charset=x", "ICY-BR: 128,128",
                                          "icy-metaint:16000"};
  const StreamInfo info = ParseStreamInfo(lines);
  EXPECT_EQ(info.contentType, "audio/mpeg");
  EXPECT_EQ(info.bitRateKbps, 128u);
  EXPECT_EQ(info.metaInt, 16000u);
}

TEST(StreamInfo, MissingOrBrokenValuesMeanNone) {
  // Broken values give 0 or an empty string rather than an error, and an HTTP/1.0 status line is
  // read the same way as an ICY one.
  const StreamInfo none = ParseStreamInfo({"HTTP/1.0 200 OK", "icy-metaint: abc", "icy-br: fast"});
  EXPECT_EQ(none.metaInt, 0u);
  EXPECT_EQ(none.bitRateKbps, 0u);
  EXPECT_EQ(none.contentType, "");
  // The last line of a name wins, also when it breaks the value.
  EXPECT_EQ(ParseStreamInfo({"ICY 200 OK", "icy-metaint:8192", "icy-metaint:0"}).metaInt, 0u);
}

TEST(HeaderCollector, KeepsTheFinalResponseAsNulTerminatedLines) {
  // The redirect's lines are dropped once the next status line starts a new response. The UTF-8
  // bytes of the name are kept exactly as received.
  HeaderCollector c;
  for (const char* line : {"HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "ICY 200 OK\r\n",
                           "icy-name:A \xc3\xa9 B\r\n", "icy-url:http://x\r\n", "\r\n"}) {
    ASSERT_TRUE(c.addLine(line));
  }
  EXPECT_EQ(c.tagBlock(), "ICY 200 OK\0icy-name:A \xc3\xa9 B\0icy-url:http://x\0\0"s);
}

struct OddLineCase {
  const char* what;
  std::vector<std::string> received;
  std::string block;
};

class OddHeaderLines : public ::testing::TestWithParam<OddLineCase> {};

// The block ends at its first empty line, so none may come before the end.
TEST_P(OddHeaderLines, KeepNoEmptyLineInsideTheBlock) {
  HeaderCollector c;
  for (const std::string& line : GetParam().received) ASSERT_TRUE(c.addLine(line));
  EXPECT_EQ(c.tagBlock(), GetParam().block) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddHeaderLines,
    ::testing::Values(OddLineCase{"NUL-only line before the name",
                                  {"ICY 200 OK\r\n", "\0\r\n"s, "icy-name:Radio One\r\n", "\r\n"},
                                  "ICY 200 OK\0icy-name:Radio One\0\0"s},
                      OddLineCase{"several NULs, no line end",
                                  {"ICY 200 OK\r\n", "\0\0\0"s, "icy-name:R\r\n", "\r\n"},
                                  "ICY 200 OK\0icy-name:R\0\0"s},
                      OddLineCase{"NUL inside a line",
                                  {"ICY 200 OK\r\n", "icy-\0name:Radio\0 One\r\n"s, "\r\n"},
                                  "ICY 200 OK\0icy-name:Radio One\0\0"s},
                      OddLineCase{"NUL at the start of the status line",
                                  {"\0ICY 200 OK\r\n"s, "icy-name:R\r\n", "\r\n"},
                                  "ICY 200 OK\0icy-name:R\0\0"s},
                      OddLineCase{"a bare CR LF still ends the headers",
                                  {"ICY 200 OK\r\n", "icy-name:R\r\n", "\r\n", "icy-url:after\r\n"},
                                  "ICY 200 OK\0icy-name:R\0\0"s}),
    [](const auto& info) {
      // gtest allows only letters, digits and '_' in test names, so every other character becomes
      // '_'.
      std::string name;
      for (char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Lines before any HTTP or ICY status line are ignored, and the block stays unset.
TEST(HeaderCollector, NothingOutsideAnHttpResponse) {
  HeaderCollector c;
  EXPECT_TRUE(c.addLine("220 FTP server ready\r\n"));
  EXPECT_TRUE(c.addLine("331 Password please\r\n"));
  EXPECT_FALSE(c.tagBlock().has_value());
  // Trailers after the body do not join the block either.
  ASSERT_TRUE(c.addLine("HTTP/1.0 200 OK\r\n"));
  ASSERT_TRUE(c.addLine("\r\n"));
  ASSERT_TRUE(c.addLine("X-Trailer: 1\r\n"));
  EXPECT_EQ(c.tagBlock(), "HTTP/1.0 200 OK\0\0"s);
}

// total models the block's size: 16 is the 15-character status line plus its NUL, and each
// 1000-character line adds 1001. When the first line is refused, total has just passed kMaxBytes,
// by at most one line.
TEST(HeaderCollector, RefusesHeadersBeyondTheCapButAllowsThemUpToIt) {
  HeaderCollector c;
  ASSERT_TRUE(c.addLine("HTTP/1.0 200 OK\r\n"));
  const std::string line(1000, 'x');
  std::size_t total = 16;
  bool ok = true;
  while (ok && total < 2 * HeaderCollector::kMaxBytes) {
    ok = c.addLine(line + "\r\n");
    total += line.size() + 1;
  }
  EXPECT_FALSE(ok);
  EXPECT_GT(total, HeaderCollector::kMaxBytes);
  EXPECT_LE(total, HeaderCollector::kMaxBytes + line.size() + 1);
  // A new response (a redirect's target) starts from nothing.
  EXPECT_TRUE(c.addLine("HTTP/1.0 200 OK\r\n"));
  // A line that has no CR LF is still accepted.
  EXPECT_TRUE(c.addLine(line));
}

}  // namespace
}  // namespace tonaro::audiolib
