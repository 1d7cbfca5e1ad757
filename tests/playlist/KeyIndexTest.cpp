/*
 * Checks the case-folding key index: keys inserted under one spelling are found under another
 * after growing to a hundred thousand keys, a second insert that differs only in A to Z case keeps
 * the first value, and other bytes, as well as the empty key, match only exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "playlist/KeyIndex.h"

namespace tonaro {
namespace {

TEST(KeyIndex, FindsEveryKeyInAnyCaseAfterGrowing) {
  KeyIndex index;
  EXPECT_EQ(index.Find("File1"), std::nullopt);
  for (std::size_t n = 1; n <= 50000; ++n) {
    ASSERT_TRUE(index.Insert("File" + std::to_string(n), n).second);
    ASSERT_TRUE(index.Insert("title" + std::to_string(n), n + 1000000).second);
  }
  EXPECT_EQ(index.Size(), 100000u);
  for (std::size_t n = 1; n <= 50000; ++n) {
    ASSERT_EQ(index.Find("FILE" + std::to_string(n)), n);
    ASSERT_EQ(index.Find("Title" + std::to_string(n)), n + 1000000);
  }
  EXPECT_EQ(index.Find("File0"), std::nullopt);
  EXPECT_EQ(index.Find("File50001"), std::nullopt);
  // A trailing blank makes a different key, so lookups neither trim nor match prefixes.
  EXPECT_EQ(index.Find("File1 "), std::nullopt);
}

TEST(KeyIndex, FirstInsertKeepsItsValue) {
  KeyIndex index;
  EXPECT_EQ(index.Insert("Key", 1), (std::pair<std::size_t, bool>{1, true}));
  EXPECT_EQ(index.Insert("KEY", 2), (std::pair<std::size_t, bool>{1, false}));
  EXPECT_EQ(index.Find("key"), 1u);
  // Only A to Z fold; other bytes must match exactly.
  EXPECT_TRUE(index.Insert("\xC5\xA0", 3).second);
  EXPECT_EQ(index.Find("\xC5\xA1"), std::nullopt);
  EXPECT_TRUE(index.Insert("", 4).second);
  EXPECT_EQ(index.Find(""), 4u);
}

}  // namespace
}  // namespace tonaro
