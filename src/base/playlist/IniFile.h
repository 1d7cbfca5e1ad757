#pragma once

// An ini-style text file held in memory: parsed once, changes collected and
// written out in one pass. Used for PLS list files.
//
// Reading: section and key names match in any ASCII letter case; blanks
// (space, tab) around keys and values are ignored; a value in a matching
// pair of double or single quotes is taken without them; a value ends at a
// NUL byte and is otherwise read whole (the file's size is its only bound).
// Lines end at CR LF, LF or a lone CR. A line whose trimmed form starts
// with ";" is a comment; a line without "=" is ignored. When a section name
// or a key occurs twice, the first one counts (for reading and for writing).
//
// Writing: Set() replaces a key's line where it stands; a key not yet
// present goes after the last non-blank line of its section; a section not
// yet present is added at the end. Every other line is kept byte for byte,
// with its own line end. New lines end in CR LF. A value that starts or ends
// with a blank, or that is wrapped in a matching pair of quotes, is written
// in double quotes, so that reading gives back exactly what was set. A UTF-8
// byte-order mark at the start is skipped when parsing and never written
// back.
//
// Keys are found through a hash index built on the first lookup by name;
// KeyLines() walks a section in file order without it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/KeyIndex.h"

namespace tonaro {

class IniFile {
 public:
  struct KeyLine {
    std::string_view key;  // as written, trimmed; valid while the IniFile lives
    std::size_t line;      // for ValueAt()
  };

  IniFile() = default;
  explicit IniFile(std::string bytes);

  // The value of `key` in `section` after the reading rules; nullopt when the
  // key is absent (an empty value is present).
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view defaultValue) const;

  // Every key line of `section` in file order, a repeated key each time it
  // occurs; empty when the section is absent.
  std::vector<KeyLine> KeyLines(std::string_view section) const;
  // The value of a key line after the reading rules.
  std::string ValueAt(std::size_t line) const;

  // Records "key=value" for `section`; Value() and KeyLines() keep showing
  // the file as parsed, Serialize() shows the change. CR, LF and NUL in key
  // or value become blanks, so a value can never start a line of its own;
  // any other value reads back exactly as set.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Set() for callers that have found the key by KeyLines() already: the key
  // line `line` becomes "key=value"; Append() adds a key that the section
  // does not hold yet (neither in the file nor by an earlier call).
  void ReplaceLine(std::size_t line, std::string_view key, std::string_view value);
  void Append(std::string_view section, std::string_view key, std::string_view value);

  // The whole file with every change applied.
  std::string Serialize() const;

 private:
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

  enum class Eol : unsigned char { kNone, kLf, kCr, kCrLf };
  static std::string_view EolText(Eol eol);

  // A line that is not blank. Offsets into text_, so that copies and moves
  // stay valid.
  struct Line {
    std::size_t begin = 0;
    std::size_t length = 0;
    Eol eol = Eol::kNone;  // kNone only for a last line without a break
  };
  struct Section {
    std::string name;                  // as written in its header
    std::size_t headerLine = kNoLine;  // kNoLine for a section added by Set()
    std::size_t lastContentLine = kNoLine;
    std::vector<std::size_t> keyLines;  // in file order
    std::vector<std::string> appended;  // new "key=value" lines
    KeyIndex appendedKeys;              // key -> index in appended
  };

  std::string_view LineText(std::size_t index) const;
  // The trimmed key of a key line; empty for any other line.
  std::string_view KeyOf(std::size_t line) const;
  const Section* FindSection(std::string_view name) const;
  Section& SectionForWriting(std::string_view name);
  // The line of `key` in section `s` by its first occurrence, if any.
  std::optional<std::size_t> FindKey(std::size_t section, std::string_view key) const;
  void Parse();

  std::string text_;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  KeyIndex sectionIndex_;  // name -> index in sections_
  // Per section, key -> line of its first occurrence. Built on the first
  // lookup by name: loading a list walks KeyLines() and never needs it.
  mutable std::vector<KeyIndex> keyIndex_;
  mutable bool keysIndexed_ = false;
  std::vector<std::string> replacedText_;
  std::vector<std::size_t> replacement_;  // per line: index in replacedText_ + 1, or 0
};

}  // namespace tonaro
