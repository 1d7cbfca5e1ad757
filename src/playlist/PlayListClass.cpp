#include "playlist/PlayListClass.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "playlist/IniFile.h"
#include "playlist/ListFileIO.h"
#include "playlist/M3uReader.h"

namespace tonaro {

namespace {

constexpr std::string_view kSection = "playlist";
constexpr std::uint64_t kIndexLimit = 0x7FFFFFFF;

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// All of `digits` as a number in `base`, saturating at kIndexLimit; nullopt
// when it is empty or holds anything else.
std::optional<std::uint64_t> ParseNumber(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = std::min<std::uint64_t>(value * base + d, kIndexLimit);
  }
  return value;
}

// "NumberOfEntries": decimal, or hexadecimal after "0x"; anything else is 0.
std::uint64_t ParseEntryCount(std::string_view value) {
  std::optional<std::uint64_t> n;
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    n = ParseNumber(value.substr(2), 16);
  } else {
    n = ParseNumber(value, 10);
  }
  return n.value_or(0);
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// n of a key "File"n, "Title"n or "Length"n (n in decimal from 1, no leading
// zero, as the list is read); 0 for any other key.
std::uint64_t EntryKeyIndex(std::string_view key) {
  for (std::string_view prefix : {"file", "title", "length"}) {
    if (!StartsWithNoCase(key, prefix)) continue;
    std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits[0] == '0') return 0;
    return ParseNumber(digits, 10).value_or(0);
  }
  return 0;
}

// A list cannot hold more entries than it has keys for: the count in the
// file is capped at the highest entry number any key names, so a count of
// 2147483647 over a list of two reads two.
std::uint64_t HighestEntryKey(const IniFile& ini) {
  std::uint64_t highest = 0;
  for (std::string_view key : ini.KeyNames(kSection))
    highest = std::max(highest, EntryKeyIndex(key));
  return highest;
}

}  // namespace

int TPlaylist::Count() const { return static_cast<int>(FFiles.size()); }

std::string TPlaylist::GetEntryFileName(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FFiles.size()) return {};
  return FFiles[static_cast<std::size_t>(Index)];
}

std::string TPlaylist::GetEntryTitle(int Index) const {
  if (Index < 0) return {};
  const auto i = static_cast<std::size_t>(Index);
  if (i < FTitles.size()) return FTitles[i];
  // The lists are kept the same length; should a caller have filled FFiles
  // alone, its entries still get the default title.
  if (i < FFiles.size()) return platform::TitleFromPath(FFiles[i], pathStyle_);
  return {};
}

void TPlaylist::Add(const std::string& FileName, const std::string& Title) {
  Append(FileName, Title, "0");
}

void TPlaylist::Append(std::string FileName, std::string Title, std::string Length) {
  FFiles.push_back(std::move(FileName));
  FTitles.push_back(std::move(Title));
  FLengths.push_back(std::move(Length));
}

void TPlaylist::Clear() {
  FFiles.clear();
  FTitles.clear();
  FLengths.clear();
}

std::string TPlaylist::ResolvePath(const std::string& Path) const {
  return platform::ResolveListPath(Path, FListFileName, pathStyle_);
}

bool TPlaylist::LoadPLS(const std::string& FileName, bool Clear) {
  FListFileName = FileName;
  if (Clear) this->Clear();

  std::string bytes;
  FileResult read = ReadWholeFile(FileName, bytes);
  if (!read.ok) return read.error == ENOENT;  // a missing list is an empty one
  const IniFile ini(std::move(bytes));

  std::uint64_t count = ParseEntryCount(ini.Get(kSection, "NumberOfEntries", ""));
  count = std::min(count, HighestEntryKey(ini));
  const std::size_t total = FFiles.size() + static_cast<std::size_t>(count);
  FFiles.reserve(total);
  FTitles.reserve(total);
  FLengths.reserve(total);
  for (std::uint64_t n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    std::string file = ResolvePath(ini.Get(kSection, "File" + number, ""));
    std::optional<std::string> title = ini.Value(kSection, "Title" + number);
    if (!title) title = platform::TitleFromPath(file, pathStyle_);
    Append(std::move(file), std::move(*title), ini.Get(kSection, "Length" + number, "0"));
  }
  return true;
}

bool TPlaylist::LoadM3U(const std::string& FileName, bool Clear) {
  FListFileName = FileName;
  if (Clear) this->Clear();

  std::string bytes;
  if (!ReadWholeFile(FileName, bytes).ok) return false;
  for (M3uEntry& entry : ParseM3u(bytes)) {
    std::string file = ResolvePath(entry.path);
    std::string title =
        entry.title ? std::move(*entry.title) : platform::TitleFromPath(file, pathStyle_);
    Append(std::move(file), std::move(title), "0");
  }
  return true;
}

bool TPlaylist::SavePLS(const std::string& FileName) {
  lastError_.clear();
  // The lines of an existing list that are not ours are kept, so it is read
  // first; one that exists but cannot be read is not overwritten.
  std::string bytes;
  FileResult read = ReadWholeFile(FileName, bytes);
  if (!read.ok && read.error != ENOENT) {
    lastError_ = read.reason;
    return false;
  }
  IniFile ini(std::move(bytes));
  for (std::size_t i = 0; i < FFiles.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    ini.Set(kSection, "File" + number, FFiles[i]);
    ini.Set(kSection, "Title" + number, GetEntryTitle(static_cast<int>(i)));
    ini.Set(kSection, "Length" + number, i < FLengths.size() ? FLengths[i] : std::string("0"));
  }
  ini.Set(kSection, "NumberOfEntries", std::to_string(FFiles.size()));

  FileResult written = ReplaceFileAtomically(FileName, ini.Serialize());
  if (!written.ok) {
    lastError_ = written.reason;
    return false;
  }
  return true;
}

}  // namespace tonaro
