// The program's one letter-case rule changes only the ASCII letters, also
// under a locale whose own rule differs: in Turkish, the C library lowers
// "I" to a dotless i, which made "ICY-METAINT" miss "icy-metaint".

#include <gtest/gtest.h>

#include "text/AsciiText.h"
#include "text/TurkishLocale.h"

namespace tonaro {
namespace {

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

}  // namespace
}  // namespace tonaro
