#pragma once

// A list's entries as one value, so a fuzz target can compare two reads.

#include <cstddef>
#include <string>
#include <vector>

#include "playlist/PlayListClass.h"

namespace tonaro::fuzz {

struct Entries {
  std::vector<std::string> files, titles, lengths;
  bool operator==(const Entries&) const = default;
};

inline Entries EntriesOf(const TPlaylist& list) {
  Entries e;
  for (int i = 0; i < list.Count(); ++i) {
    e.files.push_back(list.GetEntryFileName(i));
    e.titles.push_back(list.GetEntryTitle(i));
    e.lengths.push_back(list.FLengths[static_cast<std::size_t>(i)]);
  }
  return e;
}

}  // namespace tonaro::fuzz
