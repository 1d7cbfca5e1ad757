/*
 * Splits the text once into lines and builds first-occurrence indexes of sections and keys that
 * point back into text_ by offset. Set never changes text_. It records either a replacement for an
 * existing line or an appended line for a section, so reads keep showing the parsed file.
 * Serialize copies the lines in order, swaps in the replaced ones, inserts each section's new keys
 * after its last content line, and then adds the sections that had no header.
 */
#include "playlist/IniFile.h"

#include <algorithm>
#include <utility>

namespace tonaro {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";
constexpr std::string_view kCr = "\r";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The name between "[" and "]" of a section header line, if it is one.
std::optional<std::string_view> SectionName(std::string_view trimmed) {
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  // The first "]" closes the name and any text after it is ignored, so "[a]b" is section "a". A
  // line like "[a" with no "]" is not a header and is read as an ordinary line.
  std::size_t close = trimmed.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(trimmed.substr(1, close - 1));
}

std::string ReadValue(std::string_view raw) {
  std::size_t nul = raw.find('\0');
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  raw = TrimBlanks(raw);
  // Quotes are stripped only from a matching pair at both ends, so "'x'" gives x. A lone quote
  // character is kept.
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
    raw = raw.substr(1, raw.size() - 2);
  }
  // The limit is applied after the quotes are stripped.
  if (raw.size() > IniFile::kMaxValueLength) raw = raw.substr(0, IniFile::kMaxValueLength);
  return std::string(raw);
}

void AppendOneLine(std::string& out, std::string_view text) {
  // Each line break becomes one blank, so "a\r\nb" is written as "a  b".
  for (char c : text) out.push_back(c == '\r' || c == '\n' || c == '\0' ? ' ' : c);
}

}  // namespace

IniFile::IniFile(std::string bytes) : text_(std::move(bytes)) {
  // The mark is removed before Parse, so every offset indexes the text without it.
  if (std::string_view(text_).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    text_.erase(0, kUtf8Bom.size());
  }
  Parse();
}

void IniFile::Parse() {
  const std::string_view text(text_);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    Line line;
    line.begin = pos;
    if (end == std::string_view::npos) {
      line.length = text.size() - pos;
      pos = text.size();
    } else {
      line.length = end - pos;
      // CR followed by LF counts as one line end. "a\r\rb" gives two lines ending in CR, then "b".
      if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
        line.eol = kCrLf;
      } else {
        line.eol = text[end] == '\r' ? kCr : kLf;
      }
      // A trailing line end starts no extra empty line: "a\n" gives the single line "a" with eol
      // "\n", because pos then equals the size.
      pos = end + line.eol.size();
    }
    lines_.push_back(line);
  }

  Section* current = nullptr;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view trimmed = TrimBlanks(LineText(i));
    if (auto name = SectionName(trimmed)) {
      // Names are compared in lower case, so "[PLAYLIST]" after "[Playlist]" is a repeat. Its keys
      // are skipped because current becomes null.
      auto [it, isNew] = sectionIndex_.try_emplace(AsciiLower(*name), sections_.size());
      if (isNew) {
        Section section;
        section.name = std::string(*name);
        section.headerLine = i;
        // Starting at the header puts new keys of an empty section directly under that header.
        section.lastContentLine = i;
        sections_.push_back(std::move(section));
        current = &sections_.back();
      } else {
        current = nullptr;  // a repeated section: the first one counts
      }
      continue;
    }
    // Blank lines do not move lastContentLine, so appended keys go before a section's trailing
    // blank lines.
    if (current == nullptr || trimmed.empty()) continue;
    current->lastContentLine = i;
    // Comment lines do count as content, so new keys land after a trailing comment.
    if (trimmed.front() == ';') continue;
    std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(trimmed.substr(0, eq));
    if (key.empty()) continue;
    // Only the first occurrence of a key is indexed, so Set replaces that line and leaves any
    // later duplicates as they are.
    if (current->keys.try_emplace(AsciiLower(key), i).second) {
      current->keyOrder.push_back(
          Span{static_cast<std::size_t>(key.data() - text_.data()), key.size()});
    }
  }
}

std::string_view IniFile::LineText(std::size_t index) const {
  const Line& line = lines_[index];
  return std::string_view(text_).substr(line.begin, line.length);
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  auto it = sectionIndex_.find(AsciiLower(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  auto it = s->keys.find(AsciiLower(key));
  if (it == s->keys.end()) return std::nullopt;
  std::string_view line = LineText(it->second);
  // Parse indexed only lines that contain "=", and the value starts after the first one: "a=b=c"
  // reads "b=c".
  return ReadValue(line.substr(line.find('=') + 1));
}

std::string IniFile::Get(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const {
  std::optional<std::string> value = Value(section, key);
  return value ? std::move(*value) : std::string(defaultValue);
}

std::vector<std::string_view> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string_view> names;
  if (const Section* s = FindSection(section)) {
    names.reserve(s->keyOrder.size());
    for (const Span& span : s->keyOrder) {
      names.push_back(std::string_view(text_).substr(span.begin, span.length));
    }
  }
  return names;
}

IniFile::Section& IniFile::SectionForWriting(std::string_view name) {
  // A section created here keeps headerLine at kNoLine, so Serialize writes it after the whole
  // file.
  auto [it, isNew] = sectionIndex_.try_emplace(AsciiLower(name), sections_.size());
  if (isNew) {
    Section section;
    section.name = std::string(name);
    sections_.push_back(std::move(section));
  }
  return sections_[it->second];
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  AppendOneLine(line, key);
  line.push_back('=');
  AppendOneLine(line, value);

  Section& s = SectionForWriting(section);
  std::string lowerKey = AsciiLower(key);
  if (auto it = s.keys.find(lowerKey); it != s.keys.end()) {
    replaced_[it->second] = std::move(line);
  } else if (auto at = s.appendedKeys.find(lowerKey); at != s.appendedKeys.end()) {
    // Setting the same new key again keeps its first position and takes the last value.
    s.appended[at->second] = std::move(line);
  } else {
    s.appendedKeys.emplace(std::move(lowerKey), s.appended.size());
    s.appended.push_back(std::move(line));
  }
}

std::string IniFile::Serialize() const {
  // Capacity hint only: name plus 4 covers "[", "]" and CR LF, and 2 per appended line covers its
  // CR LF.
  std::size_t size = text_.size();
  for (const auto& [index, line] : replaced_) size += line.size();
  for (const Section& s : sections_) {
    size += s.name.size() + 4;
    for (const std::string& line : s.appended) size += line.size() + 2;
  }
  std::string out;
  out.reserve(size);

  bool atLineStart = true;
  auto writeNewLine = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    // When the file's last line has no line end, a CR LF is added first so the new line does not
    // run into it.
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
    if (s.headerLine != kNoLine && !s.appended.empty()) {
      insertions.emplace_back(s.lastContentLine, &s);
    }
  }
  // Sorted by line number, so one forward pass over the lines meets every insertion point in
  // order.
  std::sort(insertions.begin(), insertions.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  auto next = insertions.begin();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto it = replaced_.find(i);
    out += it != replaced_.end() ? std::string_view(it->second) : LineText(i);
    out += lines_[i].eol;
    // Only a last line without a line end leaves this false.
    atLineStart = !lines_[i].eol.empty();
    for (; next != insertions.end() && next->first == i; ++next) {
      for (const std::string& line : next->second->appended) writeNewLine(line);
    }
  }
  for (const Section& s : sections_) {
    // Sections that already have a header were written in place during the line pass.
    if (s.headerLine != kNoLine) continue;
    writeNewLine("[", s.name, "]");
    for (const std::string& line : s.appended) writeNewLine(line);
  }
  return out;
}

}  // namespace tonaro
