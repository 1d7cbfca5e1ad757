#pragma once

// A registry held in memory, for tests: it records every operation in order
// and can be told to fail one of them.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace tonaro::platform {

class MemoryRegistry : public Registry {
 public:
  bool OpenKey(const std::string& key) override;
  bool CreateKey(const std::string& key) override;
  bool WriteString(const std::string& name, const std::string& data) override;
  void CloseKey() override;

  // Failure injection, by key name: opening it fails (so the write that
  // follows fails), creating it fails, or writing into it fails.
  void FailOpen(const std::string& key) { failOpen_.insert(Fold(key)); }
  void FailCreate(const std::string& key) { failCreate_.insert(Fold(key)); }
  void FailWrite(const std::string& key) { failWrite_.insert(Fold(key)); }

  // Puts a value in place (the key and its parents are created).
  void Set(const std::string& key, const std::string& name, const std::string& data);
  bool HasKey(const std::string& key) const;
  std::optional<std::string> Value(const std::string& key, const std::string& name = "") const;
  // Every value as "key\name=data" (name empty for the default), sorted.
  std::vector<std::string> Contents() const;

  // Every operation in order: "open K", "create K", "write K\name=data",
  // "close K", and whatever Note() added; failed ones end in " failed".
  const std::vector<std::string>& Journal() const { return journal_; }
  void Note(const std::string& entry) { journal_.push_back(entry); }
  bool KeyIsOpen() const { return open_.has_value(); }

 private:
  // Names compare without regard to ASCII case, as the system's do.
  static std::string Fold(const std::string& name);
  void MakeKey(const std::string& key);

  struct Key {
    std::string name;                                                   // as first written
    std::map<std::string, std::pair<std::string, std::string>> values;  // folded -> name, data
  };
  std::map<std::string, Key> keys_;  // by folded name
  std::optional<std::string> open_;  // the open key, as named when opened
  std::set<std::string> failOpen_, failCreate_, failWrite_;
  std::vector<std::string> journal_;
};

}  // namespace tonaro::platform
