/*
 * Keeps keys in a map indexed by their ASCII-lowercased name, and each key's values are indexed
 * the same way. OpenKey, CreateKey, WriteString and CloseKey each append one journal entry, and
 * each checks its matching failure set before touching the map. WriteString acts on the single key
 * that OpenKey recorded. Set, HasKey, Value and Contents work on the map directly and leave the
 * journal alone.
 */
#include "platform/MemoryRegistry.h"

#include "text/AsciiText.h"

namespace tonaro::platform {

std::string MemoryRegistry::Fold(const std::string& name) { return ascii::Lower(name); }

void MemoryRegistry::MakeKey(const std::string& key) {
  // Adds every prefix that ends before a backslash, then the whole key: "a\b\c" gives "a", "a\b"
  // and "a\b\c". try_emplace keeps a key's name as it was first written.
  for (std::size_t end = key.find('\\');; end = key.find('\\', end + 1)) {
    const std::string part = key.substr(0, end);
    keys_.try_emplace(Fold(part), Key{part, {}});
    if (end == std::string::npos) break;
  }
}

bool MemoryRegistry::OpenKey(const std::string& key) {
  // Closing first means a refused open leaves no key open, so the write that follows it fails.
  CloseKey();
  if (key.empty() || failOpen_.count(Fold(key))) {
    journal_.push_back("open " + key + " failed");
    return false;
  }
  journal_.push_back("open " + key);
  MakeKey(key);
  open_ = key;
  return true;
}

bool MemoryRegistry::CreateKey(const std::string& key) {
  if (key.empty() || failCreate_.count(Fold(key))) {
    journal_.push_back("create " + key + " failed");
    return false;
  }
  journal_.push_back("create " + key);
  MakeKey(key);
  return true;
}

bool MemoryRegistry::WriteString(const std::string& name, const std::string& data) {
  const std::string entry = "write " + open_.value_or("(none)") + "\\" + name + "=" + data;
  if (!open_ || failWrite_.count(Fold(*open_))) {
    journal_.push_back(entry + " failed");
    return false;
  }
  journal_.push_back(entry);
  // Reassigning the pair means the value name's spelling follows the latest write.
  keys_[Fold(*open_)].values[Fold(name)] = {name, data};
  return true;
}

void MemoryRegistry::CloseKey() {
  if (!open_) return;
  journal_.push_back("close " + *open_);
  open_.reset();
}

void MemoryRegistry::Set(const std::string& key, const std::string& name, const std::string& data) {
  MakeKey(key);
  keys_[Fold(key)].values[Fold(name)] = {name, data};
}

bool MemoryRegistry::HasKey(const std::string& key) const { return keys_.count(Fold(key)) > 0; }

std::optional<std::string> MemoryRegistry::Value(const std::string& key,
                                                 const std::string& name) const {
  const auto found = keys_.find(Fold(key));
  if (found == keys_.end()) return std::nullopt;
  const auto value = found->second.values.find(Fold(name));
  if (value == found->second.values.end()) return std::nullopt;
  return value->second.second;
}

std::vector<std::string> MemoryRegistry::Contents() const {
  std::vector<std::string> contents;
  for (const auto& [folded, key] : keys_) {
    for (const auto& [foldedName, value] : key.values) {
      contents.push_back(key.name + "\\" + value.first + "=" + value.second);
    }
  }
  return contents;
}

}  // namespace tonaro::platform
