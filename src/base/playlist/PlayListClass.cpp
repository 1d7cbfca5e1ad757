#include "playlist/PlayListClass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ListFileIO.h"
#include "playlist/IniFile.h"
#include "playlist/M3uReader.h"
#include "text/AsciiText.h"

namespace tonaro {

using platform::FileResult;
using platform::ReadWholeFile;
using platform::ReplaceFileAtomically;

namespace {

constexpr std::string_view kSection = "playlist";
constexpr std::uint64_t kIndexLimit = 0x7FFFFFFF;
// The bound on a list's entry count: this many per entry key present, plus
// a few thousand, whatever the highest entry number says. A key line takes
// at least 7 bytes ("File1=" and its line end), so a list holds at most one
// entry per 1.75 bytes of file: no more than the file's size allowed before,
// while a list whose entries are mostly missing still keeps every one.
constexpr std::uint64_t kEntriesPerKey = 4;
constexpr std::uint64_t kEntriesWithoutKeys = 4096;

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// All of `digits` as a number in `base`; nullopt when it is empty or holds
// anything else. Numbers above kIndexLimit come out as kIndexLimit + 1.
std::optional<std::uint64_t> ParseNumber(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = std::min<std::uint64_t>(value * base + d, kIndexLimit + 1);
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
  return std::min(n.value_or(0), kIndexLimit);
}

enum EntryKey { kFile, kTitle, kLength, kEntryKeyKinds };
constexpr std::string_view kEntryKeyPrefixes[kEntryKeyKinds] = {"File", "Title", "Length"};
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// Which of "File"n, "Title"n, "Length"n a key is, with its n (decimal from 1,
// no leading zero, at most 2147483647, as the keys are looked up); n is 0
// for any other key.
std::pair<EntryKey, std::uint64_t> ParseEntryKey(std::string_view key) {
  for (int kind = 0; kind < kEntryKeyKinds; ++kind) {
    std::string_view prefix = kEntryKeyPrefixes[kind];
    if (!ascii::StartsWithNoCase(key, prefix)) continue;
    std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits[0] == '0') break;
    const std::uint64_t n = ParseNumber(digits, 10).value_or(0);
    return {static_cast<EntryKey>(kind), n <= kIndexLimit ? n : 0};
  }
  return {kFile, 0};
}

// The keys of the playlist section that matter to a playlist, found in one
// pass in file order.
struct PlaylistKeys {
  struct EntryKeyLine {
    EntryKey kind;
    std::uint64_t n;
    std::size_t line;
  };
  std::vector<EntryKeyLine> entryKeys;
  std::optional<std::size_t> countLine;  // the first "NumberOfEntries"
  std::uint64_t highest = 0;             // the highest n of any entry key
};

PlaylistKeys ScanPlaylistKeys(const IniFile& ini) {
  PlaylistKeys keys;
  for (const IniFile::KeyLine& key : ini.KeyLines(kSection)) {
    if (ascii::EqualsNoCase(key.key, "NumberOfEntries")) {
      if (!keys.countLine) keys.countLine = key.line;
      continue;
    }
    auto [kind, n] = ParseEntryKey(key.key);
    if (n == 0) continue;
    keys.entryKeys.push_back({kind, n, key.line});
    keys.highest = std::max(keys.highest, n);
  }
  return keys;
}

using EntryKeyLines = std::array<std::vector<std::size_t>, kEntryKeyKinds>;

// For entries 1 to `count`: the line of the first "File"n, "Title"n and
// "Length"n key, or kAbsent.
EntryKeyLines FirstEntryKeyLines(const PlaylistKeys& keys, std::size_t count) {
  EntryKeyLines lines;
  for (auto& byEntry : lines) byEntry.assign(count, kAbsent);
  for (const auto& key : keys.entryKeys) {
    if (key.n > count) continue;
    std::size_t& slot = lines[key.kind][key.n - 1];
    if (slot == kAbsent) slot = key.line;
  }
  return lines;
}

// A file's name without folder and extension, as the title of an entry that
// has none. A name decoded from a "file://" address can hold line breaks,
// which a title shown on one line and saved in a list cannot: they become
// blanks.
std::string DefaultTitle(std::string_view file, platform::PathStyle style) {
  std::string title = platform::TitleFromPath(file, style);
  for (char& c : title) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return title;
}

}  // namespace

int TPlaylist::Count() const { return static_cast<int>(FFiles.size()); }

std::string TPlaylist::GetEntryFileName(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FFiles.size()) return {};
  return FFiles[static_cast<std::size_t>(Index)];
}

void TPlaylist::SetEntryTitle(int Index, const std::string& Title) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FFiles.size()) return;
  const auto i = static_cast<std::size_t>(Index);
  if (FTitles.size() <= i) FTitles.resize(FFiles.size());
  FTitles[i] = Title;
}

std::string TPlaylist::GetEntryTitle(int Index) const {
  if (Index < 0) return {};
  const auto i = static_cast<std::size_t>(Index);
  if (i < FTitles.size()) return FTitles[i];
  // The lists are kept the same length; should a caller have filled FFiles
  // alone, its entries still get the default title.
  if (i < FFiles.size()) return DefaultTitle(FFiles[i], pathStyle_);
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

bool TPlaylist::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return false;
  FFiles.erase(FFiles.begin() + Index);
  FTitles.erase(FTitles.begin() + Index);
  FLengths.erase(FLengths.begin() + Index);
  return true;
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
  const PlaylistKeys keys = ScanPlaylistKeys(ini);

  // A list holds no more entries than its highest "File"n, "Title"n or
  // "Length"n names: a count of 2147483647 over a list of two reads two.
  // Entries that no key names (gaps) cost memory but no bytes of the file,
  // so the count is also bounded by the keys present, generously enough
  // that every entry of a list with gaps survives, but so that one key with
  // a huge n cannot make a tiny file claim millions of entries, nor a large
  // file of keys more entries than it has bytes.
  const std::uint64_t count = std::min<std::uint64_t>(
      {keys.countLine ? ParseEntryCount(ini.ValueAt(*keys.countLine)) : 0, keys.highest,
       keys.entryKeys.size() * kEntriesPerKey + kEntriesWithoutKeys});
  const EntryKeyLines lines = FirstEntryKeyLines(keys, static_cast<std::size_t>(count));
  const std::size_t total = FFiles.size() + static_cast<std::size_t>(count);
  FFiles.reserve(total);
  FTitles.reserve(total);
  FLengths.reserve(total);
  for (std::size_t i = 0; i < count; ++i) {
    std::string file =
        ResolvePath(lines[kFile][i] != kAbsent ? ini.ValueAt(lines[kFile][i]) : std::string());
    std::string title = lines[kTitle][i] != kAbsent ? ini.ValueAt(lines[kTitle][i])
                                                    : DefaultTitle(file, pathStyle_);
    std::string length = lines[kLength][i] != kAbsent ? ini.ValueAt(lines[kLength][i]) : "0";
    Append(std::move(file), std::move(title), std::move(length));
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
    std::string title = entry.title ? std::move(*entry.title) : DefaultTitle(file, pathStyle_);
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
  const PlaylistKeys keys = ScanPlaylistKeys(ini);
  const std::size_t count = FFiles.size();
  const EntryKeyLines lines = FirstEntryKeyLines(keys, count);
  auto write = [&](std::size_t line, const std::string& key, std::string_view value) {
    if (line != kAbsent) {
      ini.ReplaceLine(line, key, value);
    } else {
      ini.Append(kSection, key, value);
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string number = std::to_string(i + 1);
    write(lines[kFile][i], "File" + number, platform::ListPathForWriting(FFiles[i], pathStyle_));
    write(lines[kTitle][i], "Title" + number, GetEntryTitle(static_cast<int>(i)));
    write(lines[kLength][i], "Length" + number, i < FLengths.size() ? FLengths[i] : "0");
  }
  write(keys.countLine.value_or(kAbsent), "NumberOfEntries", std::to_string(count));

  FileResult written = ReplaceFileAtomically(FileName, ini.Serialize());
  if (!written.ok) {
    lastError_ = written.reason;
    return false;
  }
  return true;
}

}  // namespace tonaro
