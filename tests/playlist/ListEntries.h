#pragma once

// A list's entries as plain values, so the playlist tests can compare whole
// lists in one check. Kept free of POSIX headers: the Windows tests use it too.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "playlist/PlayListClass.h"

namespace tonaro::test {

struct Entry {
  std::string file;
  std::string title;
  std::string length;
  bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{'" << e.file << "', '" << e.title << "', '" << e.length << "'}";
}

// The entries of `list`; its three parallel lists must stay the same length.
inline std::vector<Entry> Entries(const TPlaylist& list) {
  EXPECT_EQ(list.FFiles.size(), list.FTitles.size());
  EXPECT_EQ(list.FFiles.size(), list.FLengths.size());
  std::vector<Entry> out;
  for (int i = 0; i < list.Count(); ++i) {
    out.push_back(Entry{list.GetEntryFileName(i), list.GetEntryTitle(i),
                        list.FLengths[static_cast<std::size_t>(i)]});
  }
  return out;
}

}  // namespace tonaro::test
