/*
 * Keeps a case-insensitive map from strings to numbers, using linear probing over a power-of-two
 * table of 64-bit slots. Insert grows the table before it would pass half full, hashes the key and
 * asks Slot for either the matching slot or the empty one to fill. A new key is appended
 * lower-cased to keys_, and its Entry to entries_. Find follows the same probe and reads the value
 * through the slot's entry index. Grow rebuilds the slots from entries_ alone, because each entry
 * keeps its full hash.
 */
#include "playlist/KeyIndex.h"

#include <stdexcept>

#include "text/AsciiText.h"

namespace tonaro {

using ascii::Lower;

std::uint64_t KeyIndex::Hash(std::string_view key) {
  // FNV-1a over the lower-case bytes, then a multiplicative mix so that the
  // low bits used for the slot depend on every byte.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : key) {
    // Lowering before hashing gives keys that differ only in ASCII letter case the same hash,
    // which Matches depends on.
    h ^= static_cast<unsigned char>(Lower(c));
    h *= 0x100000001b3ull;
  }
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return h;
}

bool KeyIndex::Matches(const Entry& entry, std::uint64_t hash, std::string_view key) const {
  if (entry.hash != hash || entry.length != key.size()) return false;
  const char* stored = keys_.data() + entry.offset;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Only the probe key is lowered here; stored bytes were lowered when inserted.
    if (stored[i] != Lower(key[i])) return false;
  }
  return true;
}

std::size_t KeyIndex::Slot(std::uint64_t hash, std::string_view key) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hashHalf = hash & 0xFFFFFFFF00000000ull;
  // The loop ends only because Insert keeps at least half the slots empty; callers reach it only
  // once slots_ has been grown.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t held = slots_[slot];
    if (held == kEmpty) return slot;
    if ((held & 0xFFFFFFFF00000000ull) == hashHalf && Matches(entries_[EntryOf(held)], hash, key)) {
      return slot;
    }
  }
}

std::optional<std::size_t> KeyIndex::Find(std::string_view key) const {
  // With no entries, slots_ may still be empty, and Slot needs at least one slot to form its mask.
  if (entries_.empty()) return std::nullopt;
  const std::uint64_t held = slots_[Slot(Hash(key), key)];
  if (held == kEmpty) return std::nullopt;
  return entries_[EntryOf(held)].value;
}

std::pair<std::size_t, bool> KeyIndex::Insert(std::string_view key, std::size_t value) {
  // Kept at most half full, so probes stay short and always end.
  if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
  const std::uint64_t hash = Hash(key);
  const std::size_t slot = Slot(hash, key);
  // An existing key keeps its first value, and the value passed in is dropped.
  if (slots_[slot] != kEmpty) return {entries_[EntryOf(slots_[slot])].value, false};
  // The new entry's index + 1 must fit the slot's low 32 bits without reaching the hash half.
  if (entries_.size() >= 0xFFFFFFFEu) throw std::length_error("KeyIndex full");
  // The offset is the length of keys_ before this key's bytes are appended.
  Entry entry{hash, keys_.size(), key.size(), value};
  for (char c : key) keys_.push_back(Lower(c));
  entries_.push_back(entry);
  slots_[slot] = SlotValue(hash, entries_.size() - 1);
  return {value, true};
}

void KeyIndex::Grow() {
  // Example: with 16 slots, inserting when 8 entries exist gives (8 + 1) * 2 = 18 > 16, so the
  // table doubles to 32.
  std::vector<std::uint64_t> slots(slots_.empty() ? 16 : slots_.size() * 2, kEmpty);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = entries_[i].hash & mask;
    while (slots[slot] != kEmpty) slot = (slot + 1) & mask;
    slots[slot] = SlotValue(entries_[i].hash, i);
  }
  slots_ = std::move(slots);
}

}  // namespace tonaro
