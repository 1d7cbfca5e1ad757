/*
 * Parses an ini text once into the offsets of its non-blank lines and a list of sections, answers
 * lookups from those offsets, and keeps changes in side tables that Serialize() merges into one
 * pass over the original text. The constructor strips byte-order marks and runs Parse(), which
 * fills lines_, sections_ and sectionIndex_; FindKey() builds the per-section key index on its
 * first use. Set(), ReplaceLine() and Append() never touch text_ or lines_: replaced lines go to
 * replacedText_ through replacement_, and new keys go to each Section's appended list, so reads
 * keep showing the file as parsed.
 */
#include "playlist/IniFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tonaro {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The name between "[" and "]" of a section header line, if it is one.
std::optional<std::string_view> SectionName(std::string_view trimmed) {
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  std::size_t close = trimmed.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The length between the brackets is close - 1; anything after "]" is ignored, so "[ Playlist
  // ]x" names "Playlist".
  return TrimBlanks(trimmed.substr(1, close - 1));
}

std::string ReadValue(std::string_view raw) {
  // The value is cut at the first NUL before trimming, so a quote after the NUL does not count as
  // a closing one.
  std::size_t nul = raw.find('\0');
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  raw = TrimBlanks(raw);
  // Only one pair is taken off, and only when both ends hold the same quote: 'a' gives a, "a'
  // stays as written, and a lone quote (size 1) stays.
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    raw = raw.substr(1, raw.size() - 2);
  }
  return std::string(raw);
}

void AppendOneLine(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += text;
  // Only the part just appended is scanned, so line breaks already in `out` are left alone.
  for (std::size_t i = start; i < out.size(); ++i) {
    char& c = out[i];
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Whether ReadValue() would take something off `value` as written plainly:
// edge blanks, or one pair of matching quotes.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back())) return true;
  return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

// The position of the next `c` at or after `from`, or the end of `text`.
// `cached` holds the last answer, so that each occurrence is searched for
// once and a file with only one kind of line end stays linear.
std::size_t NextOf(std::string_view text, char c, std::size_t from, std::size_t& cached) {
  // Parse() only moves forward, so an answer at or after `from` is still the next occurrence and
  // is reused without searching again.
  if (cached != std::string_view::npos && cached >= from) return cached;
  const void* found = std::memchr(text.data() + from, c, text.size() - from);
  // When nothing is found, the end of the text is cached; it is never before `from`, so that
  // character is not searched for again.
  cached = found == nullptr
               ? text.size()
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  return cached;
}

}  // namespace

std::string_view IniFile::EolText(Eol eol) {
  switch (eol) {
    case Eol::kNone:
      return {};
    case Eol::kLf:
      return "\n";
    case Eol::kCr:
      return "\r";
    case Eol::kCrLf:
      return kCrLf;
  }
  return {};
}

IniFile::IniFile(std::string bytes) : text_(std::move(bytes)) {
  // Marks (however many an editor put there), are not part of the text and
  // are never written back.
  std::size_t marks = 0;
  // Repeated marks are stripped one after another; substr past the end gives a shorter view, which
  // ends the loop.
  while (std::string_view(text_).substr(marks, kUtf8Bom.size()) == kUtf8Bom)
    marks += kUtf8Bom.size();
  text_.erase(0, marks);
  Parse();
}

void IniFile::Parse() {
  const std::string_view text(text_);
  std::size_t pos = 0;
  std::size_t nextLf = std::string_view::npos;
  std::size_t nextCr = std::string_view::npos;
  Section* current = nullptr;
  while (pos < text.size()) {
    // A line ends at whichever comes first, an LF or a CR.
    const std::size_t end =
        std::min(NextOf(text, '\n', pos, nextLf), NextOf(text, '\r', pos, nextCr));
    Line line;
    line.begin = pos;
    line.length = end - pos;
    if (end < text.size()) {
      // A CR directly followed by an LF is one CR LF end; a CR as the text's last byte is a lone
      // CR.
      const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      line.eol = crLf ? Eol::kCrLf : text[end] == '\r' ? Eol::kCr : Eol::kLf;
    }
    // A last line without a break adds nothing, so pos becomes text.size() and the loop ends.
    pos = end + EolText(line.eol).size();

    // Blank lines are not kept: Serialize() copies the text between the
    // kept lines as it is, so a file of nothing but line breaks costs no
    // memory beyond itself.
    const std::string_view trimmed = TrimBlanks(text.substr(line.begin, line.length));
    if (trimmed.empty()) continue;
    const std::size_t i = lines_.size();
    lines_.push_back(line);

    if (auto name = SectionName(trimmed)) {
      // Insert adds the name only when it is unseen; a repeated header gets isNew false.
      auto [index, isNew] = sectionIndex_.Insert(*name, sections_.size());
      if (isNew) {
        Section section;
        section.name = std::string(*name);
        section.headerLine = i;
        section.lastContentLine = i;
        sections_.push_back(std::move(section));
        current = &sections_.back();
      } else {
        // Lines under a repeated header stay in lines_ and are written back, but belong to no
        // section, so they are neither read nor followed by new keys.
        current = nullptr;  // a repeated section: the first one counts
      }
      continue;
    }
    // Lines before the first header belong to no section either.
    if (current == nullptr) continue;
    // Comments and lines without "=" move lastContentLine too, so new keys go after them, not
    // before.
    current->lastContentLine = i;
    if (!KeyOf(i).empty()) current->keyLines.push_back(i);
  }
}

std::string_view IniFile::LineText(std::size_t index) const {
  const Line& line = lines_[index];
  return std::string_view(text_).substr(line.begin, line.length);
}

std::string_view IniFile::KeyOf(std::size_t line) const {
  const std::string_view trimmed = TrimBlanks(LineText(line));
  // A comment line has no key, even when it holds "=".
  if (trimmed.empty() || trimmed.front() == ';') return {};
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return {};
  return TrimBlanks(trimmed.substr(0, eq));
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  std::optional<std::size_t> index = sectionIndex_.Find(name);
  return index ? &sections_[*index] : nullptr;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t section, std::string_view key) const {
  // The index is built once, sized to the sections that exist at that moment; for a repeated key,
  // Insert keeps the entry of its first line.
  if (!keysIndexed_) {
    keyIndex_.resize(sections_.size());
    for (std::size_t s = 0; s < sections_.size(); ++s) {
      for (std::size_t line : sections_[s].keyLines) keyIndex_[s].Insert(KeyOf(line), line);
    }
    keysIndexed_ = true;
  }
  // Sections added after the index was built have no lines in the file, so no key can be found in
  // them.
  if (section >= keyIndex_.size()) return std::nullopt;  // added by Set()
  return keyIndex_[section].Find(key);
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  std::optional<std::size_t> s = sectionIndex_.Find(section);
  // A section without a header line was added by Set() or Append(), so it is not part of the file
  // as parsed.
  if (!s || sections_[*s].headerLine == kNoLine) return std::nullopt;
  std::optional<std::size_t> line = FindKey(*s, key);
  if (!line) return std::nullopt;
  return ValueAt(*line);
}

std::string IniFile::ValueAt(std::size_t line) const {
  std::string_view text = LineText(line);
  // Only key lines are looked up here, and every key line holds "=", so the position after it is
  // in range.
  return ReadValue(text.substr(text.find('=') + 1));
}

std::string IniFile::Get(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const {
  std::optional<std::string> value = Value(section, key);
  return value ? std::move(*value) : std::string(defaultValue);
}

std::vector<IniFile::KeyLine> IniFile::KeyLines(std::string_view section) const {
  std::vector<KeyLine> keys;
  if (const Section* s = FindSection(section)) {
    keys.reserve(s->keyLines.size());
    for (std::size_t line : s->keyLines) keys.push_back(KeyLine{KeyOf(line), line});
  }
  return keys;
}

IniFile::Section& IniFile::SectionForWriting(std::string_view name) {
  // Adding a section may move sections_, so a Section reference held by a caller stays valid only
  // until the next new section.
  auto [index, isNew] = sectionIndex_.Insert(name, sections_.size());
  if (isNew) {
    Section section;
    section.name = std::string(name);
    sections_.push_back(std::move(section));
  }
  return sections_[index];
}

namespace {

std::string KeyLineText(std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + 3 + value.size());
  AppendOneLine(line, key);
  line.push_back('=');
  const std::size_t valueStart = line.size();
  AppendOneLine(line, value);
  // Decided on the value as it is written (line breaks already blanks), so
  // that what reads back is exactly that.
  if (NeedsQuotes(std::string_view(line).substr(valueStart))) {
    line.insert(valueStart, 1, '"');
    line.push_back('"');
  }
  return line;
}

}  // namespace

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = SectionForWriting(section);
  // The section's index is recovered from its address in sections_, since FindKey() works by
  // index.
  const std::size_t sectionIndex = static_cast<std::size_t>(&s - sections_.data());
  if (std::optional<std::size_t> line = FindKey(sectionIndex, key)) {
    ReplaceLine(*line, key, value);
  } else if (auto [index, added] = s.appendedKeys.Insert(key, s.appended.size()); added) {
    s.appended.push_back(KeyLineText(key, value));
  } else {
    s.appended[index] = KeyLineText(key, value);
  }
}

void IniFile::ReplaceLine(std::size_t line, std::string_view key, std::string_view value) {
  // replacement_ gets one slot per kept line on the first replacement; 0 means unchanged, any
  // other value is an index into replacedText_ plus one.
  if (replacement_.empty()) replacement_.resize(lines_.size(), 0);
  std::size_t& slot = replacement_[line];
  if (slot == 0) {
    replacedText_.push_back(KeyLineText(key, value));
    slot = replacedText_.size();
  } else {
    replacedText_[slot - 1] = KeyLineText(key, value);
  }
}

void IniFile::Append(std::string_view section, std::string_view key, std::string_view value) {
  // Unlike Set(), no check for an existing key is made here; a second call adds a second line.
  SectionForWriting(section).appended.push_back(KeyLineText(key, value));
}

std::string IniFile::Serialize() const {
  // An estimate for reserve(): 4 bytes per header for the brackets and CR LF, 2 per appended line
  // for its CR LF.
  std::size_t size = text_.size();
  for (const std::string& line : replacedText_) size += line.size();
  for (const Section& s : sections_) {
    size += s.name.size() + 4;
    for (const std::string& line : s.appended) size += line.size() + 2;
  }
  std::string out;
  out.reserve(size);

  bool atLineStart = true;
  auto writeNewLine = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    // An unterminated last line is ended first, so a new line never joins it.
    if (!atLineStart) out += kCrLf;
    out += a;
    out += b;
    out += c;
    out += kCrLf;
    atLineStart = true;
  };

  // New keys of a section go after its last non-blank line.
  std::vector<std::pair<std::size_t, const Section*>> insertions;
  for (const Section& s : sections_) {
    // Sections without a header are written at the end of the file instead.
    if (s.headerLine != kNoLine && !s.appended.empty()) {
      insertions.emplace_back(s.lastContentLine, &s);
    }
  }
  // Sorted by line, so the single forward walk of `next` meets each insertion at its line; each
  // line belongs to only one section.
  std::sort(insertions.begin(), insertions.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  // The blank lines between kept lines are copied as they are.
  const std::string_view text(text_);
  std::size_t copied = 0;
  auto copyBlankLinesUpTo = [&](std::size_t end) {
    if (end == copied) return;
    out += text.substr(copied, end - copied);
    // Blank text that ends in blanks without a break leaves the output in mid-line, which
    // writeNewLine then ends.
    atLineStart = text[end - 1] == '\n' || text[end - 1] == '\r';
    copied = end;
  };

  auto next = insertions.begin();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    copyBlankLinesUpTo(lines_[i].begin);
    const std::size_t replaced = replacement_.empty() ? 0 : replacement_[i];
    // A replacement carries no line end of its own; the original line's end is written after it.
    out += replaced != 0 ? std::string_view(replacedText_[replaced - 1]) : LineText(i);
    const std::string_view eol = EolText(lines_[i].eol);
    out += eol;
    atLineStart = !eol.empty();
    // `copied` moves past the line and its end, so the gap up to the next kept line is copied
    // exactly.
    copied = lines_[i].begin + lines_[i].length + eol.size();
    for (; next != insertions.end() && next->first == i; ++next) {
      for (const std::string& line : next->second->appended) writeNewLine(line);
    }
  }
  // Blank lines after the last kept line come before any added section.
  copyBlankLinesUpTo(text.size());
  for (const Section& s : sections_) {
    if (s.headerLine != kNoLine) continue;
    writeNewLine("[", s.name, "]");
    for (const std::string& line : s.appended) writeNewLine(line);
  }
  return out;
}

}  // namespace tonaro
