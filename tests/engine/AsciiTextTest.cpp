// The program's one letter-case rule changes only the ASCII letters, also
// under a locale whose own rule differs: in Turkish, the C library lowers
// "I" to a dotless i, which made "ICY-METAINT" miss "icy-metaint".

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>
#include <vector>

#include "audio/AsciiText.h"
#include "audio/lib/net/IcyHeaders.h"

namespace tonaro {
namespace {

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_ALL, nullptr);
    // scripts/setup-deps generates it, so that this runs wherever the tests
    // are run the documented way.
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.ISO-8859-9"), nullptr)
        << "no Turkish locale: run scripts/setup-deps";
    // The locale does what makes this test worth having.
    ASSERT_NE(std::tolower('I'), 'i');
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

TEST_F(TurkishLocale, FoldChangesOnlyAsciiLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(ascii::Lower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(ascii::Upper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
  EXPECT_TRUE(ascii::EqualsNoCase("ICY-METAINT", "icy-metaint"));
  EXPECT_FALSE(ascii::EqualsNoCase("\xDD", "i"));  // capital dotted I
  EXPECT_FALSE(ascii::EqualsNoCase("icy-name", "icy-nam"));
  EXPECT_TRUE(ascii::StartsWithNoCase("File12", "FILE"));
  EXPECT_FALSE(ascii::StartsWithNoCase("Fil", "FILE"));
}

TEST_F(TurkishLocale, ResponseHeadersMatchInAnyCase) {
  const audiolib::StreamInfo info = audiolib::ParseStreamInfo(
      {"ICY 200 OK", "ICY-METAINT: 8192", "ICY-BR: 128", "CONTENT-TYPE: AUDIO/MPEG; X=1"});
  EXPECT_EQ(info.metaInt, 8192u);
  EXPECT_EQ(info.bitRateKbps, 128u);
  EXPECT_EQ(info.contentType, "audio/mpeg");
}

}  // namespace
}  // namespace tonaro
