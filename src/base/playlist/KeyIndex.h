#pragma once

// A map from key names, matched in any ASCII letter case, to numbers. Open
// addressing over one flat table and one buffer of key bytes: no allocation
// per key, so indexing the 300,000 keys of a large list stays cheap.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonaro {

class KeyIndex {
 public:
  std::optional<std::size_t> Find(std::string_view key) const;
  // Adds key -> value unless the key is present; gives the value now held
  // and whether it was added.
  std::pair<std::size_t, bool> Insert(std::string_view key, std::size_t value);
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t hash;
    std::size_t offset;  // of the lower-case key in keys_
    std::size_t length;
    std::size_t value;
  };
  // A slot holds the entry's index + 1 in its low half and the high half of
  // its hash in the other, so most mismatches are seen without touching the
  // entry; 0 is an empty slot.
  static constexpr std::uint64_t kEmpty = 0;
  static std::uint64_t SlotValue(std::uint64_t hash, std::size_t entry) {
    return (hash & 0xFFFFFFFF00000000ull) | (entry + 1);
  }
  static std::size_t EntryOf(std::uint64_t slot) { return (slot & 0xFFFFFFFFull) - 1; }

  static std::uint64_t Hash(std::string_view key);
  bool Matches(const Entry& entry, std::uint64_t hash, std::string_view key) const;
  // The slot holding `key`, or the empty slot where it would go.
  std::size_t Slot(std::uint64_t hash, std::string_view key) const;
  void Grow();

  std::string keys_;
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> slots_;
};

}  // namespace tonaro
