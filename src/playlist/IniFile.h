#pragma once

// An ini-style text file held in memory: parsed once, keys indexed per
// section, changes collected and written out in one pass. Used for PLS
// list files.
//
// Reading: section and key names match in any letter case; blanks (space,
// tab) around keys and values are ignored; a value in a matching pair of
// double or single quotes is taken without them; a value ends at a NUL byte
// and is cut to its first 2047 bytes. Lines end at CR LF, LF or a lone CR.
// A line whose trimmed form starts with ";" is a comment; a line without
// "=" is ignored. When a section name or a key occurs twice, the first one
// counts (for reading and for writing).
//
// Writing: Set() replaces a key's line where it stands; a key not yet
// present goes after the last non-blank line of its section; a section not
// yet present is added at the end. Every other line is kept byte for byte,
// with its own line end. New lines end in CR LF. A UTF-8 byte-order mark at
// the start is skipped when parsing and never written back.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tonaro {

class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 2047;

  IniFile() = default;
  explicit IniFile(std::string bytes);

  // The value of `key` in `section` after the reading rules; nullopt when the
  // key is absent (an empty value is present).
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view defaultValue) const;

  // The names of the keys of `section` as written in the file (first
  // occurrence of each, in file order); empty when the section is absent.
  std::vector<std::string_view> KeyNames(std::string_view section) const;

  // Records "key=value" for `section`; Value() and KeyNames() keep showing
  // the file as parsed, Serialize() shows the change. CR, LF and NUL in key or value become
  // blanks, so a value can never start a line of its own.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The whole file with every change applied.
  std::string Serialize() const;

 private:
  // Offsets into text_, so that copies and moves stay valid.
  struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  struct Line {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::string_view eol;  // a literal: "\r\n", "\n", "\r", or empty for the last line
  };
  struct Section {
    std::string name;                  // as written in its header
    std::size_t headerLine = kNoLine;  // kNoLine for a section added by Set()
    std::size_t lastContentLine = kNoLine;
    std::unordered_map<std::string, std::size_t> keys;          // lower-case key -> line
    std::vector<Span> keyOrder;                                 // names as written
    std::vector<std::string> appended;                          // new "key=value" lines
    std::unordered_map<std::string, std::size_t> appendedKeys;  // lower-case key -> index
  };
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

  std::string_view LineText(std::size_t index) const;
  const Section* FindSection(std::string_view name) const;
  Section& SectionForWriting(std::string_view name);
  void Parse();

  std::string text_;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // lower-case name
  std::unordered_map<std::size_t, std::string> replaced_;      // line -> new text
};

}  // namespace tonaro
