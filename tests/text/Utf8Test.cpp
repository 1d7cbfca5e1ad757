// The one UTF-8 check, byte sequence by byte sequence: what is refused is
// what a decoder could read in two ways or not at all.

#include <gtest/gtest.h>

#include <string_view>

#include "text/Utf8.h"

namespace tonaro {
namespace {

// One table row: the bytes, whether the check must accept them, and the label printed when it
// disagrees.
struct Utf8Case {
  std::string_view bytes;
  bool valid;
  const char* why;
};

// The accepted rows cover each sequence length up to four bytes; the refused rows cover cut,
// overlong, out-of-range and stray bytes.
TEST(Utf8, AcceptsShortestFormsAndRefusesTheRest) {
  using namespace std::string_view_literals;
  // The sv literals keep every byte, so "\0"sv is a one-byte input holding NUL, not an empty
  // string cut at the terminator.
  const Utf8Case cases[] = {
      {""sv, true, "empty"},
      {"Tonaro"sv, true, "ASCII"},
      {"\0"sv, true, "NUL is ASCII"},
      {"\xC5\xA1"sv, true, "two bytes (s with caron)"},
      {"\xE2\x82\xAC"sv, true, "three bytes (euro sign)"},
      {"\xF0\x9F\x8E\xB5"sv, true, "four bytes (musical note)"},
      {"\xEF\xBB\xBFx"sv, true, "byte order mark"},
      {"\xEF\xBF\xBF"sv, true, "noncharacter U+FFFF"},
      {"\xF4\x8F\xBF\xBF"sv, true, "U+10FFFF, the last code point"},
      {"\x80"sv, false, "continuation byte alone"},
      {"\xC5"sv, false, "cut short at the end"},
      {"\xE2\x82"sv, false, "three-byte form cut short"},
      {"\xC5x"sv, false, "lead byte without continuation"},
      {"\xC0\xAF"sv, false, "overlong two bytes"},
      {"\xE0\x80\xAF"sv, false, "overlong three bytes"},
      {"\xF0\x80\x80\xAF"sv, false, "overlong four bytes"},
      {"\xED\xA0\x80"sv, false, "surrogate"},
      {"\xF4\x90\x80\x80"sv, false, "above U+10FFFF"},
      {"\xF8\x88\x80\x80\x80"sv, false, "five-byte form"},
      {"\xFF"sv, false, "byte never used"},
      {"\x9A\xE8\xE6"sv, false, "Windows-1250 letters"},
  };
  // Each row is its own expectation, so a wrong answer names its row and the remaining rows are
  // still checked.
  for (const Utf8Case& c : cases) EXPECT_EQ(text::IsValidUtf8(c.bytes), c.valid) << c.why;
}

}  // namespace
}  // namespace tonaro
