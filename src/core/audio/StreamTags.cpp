/*
 * Turns the raw tag bytes of a network stream into values, as ReadStreamTags uses them.
 * HeaderLines splits the header block into lines, FindTagLine and TagValue pick out a station
 * header's value, and HasSongTitle and SongTitle take the quoted song from the metadata.
 */
#include "audio/StreamTags.h"

#include "text/AsciiText.h"

namespace tonaro {

// Stops at the first empty line or after `limit` bytes, so "a\0b" gives {"a", "b"}, and "a\0\0b"
// gives only {"a"}.
std::vector<std::string> HeaderLines(std::string_view block, std::size_t limit) {
  std::vector<std::string> lines;
  std::string current;
  // The end of the data counts as one more NUL, as it does for a C string.
  const std::size_t end = block.size() + 1;
  for (std::size_t i = 0; i < end && i < limit; ++i) {
    const char c = i < block.size() ? block[i] : '\0';
    if (c != '\0') {
      current.push_back(c);
      continue;
    }
    if (current.empty()) break;  // the empty line that closes the block
    lines.push_back(std::move(current));
    current.clear();
  }
  return lines;
}

// Matches Key plus a colon in any case and keeps the last such line, so a repeated header's final
// value wins; -1 when none.
int FindTagLine(const std::vector<std::string>& Lines, const std::string& Key) {
  const std::string name = ascii::Upper(Key) + ':';
  int result = -1;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (ascii::StartsWith(ascii::Upper(std::string_view(Lines[i]).substr(0, name.size())), name)) {
      result = static_cast<int>(i);
    }
  }
  return result;
}

bool HasSongTitle(std::string_view metadata) {
  return ascii::Upper(metadata).find("STREAMTITLE") != std::string::npos;
}

std::string TagValue(const std::string& Line) {
  const std::size_t colon = Line.find(':');
  // A blank after the colon stays, so "icy-name: X" gives " X".
  return colon == std::string::npos ? Line : Line.substr(colon + 1);
}

// Only a quote followed by ';' or the end closes the title, so "StreamTitle='It's';" gives "It's";
// with no closing quote, the rest of the line.
std::string SongTitle(std::string_view line) {
  static constexpr std::string_view kField = "STREAMTITLE=";
  const std::size_t field = ascii::Upper(line).find(kField);
  const std::size_t from = field == std::string::npos ? 0 : field + kField.size();
  const std::size_t open = line.find('\'', from);
  if (open == std::string_view::npos) return {};
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '\'') continue;
    if (i + 1 == line.size() || line[i + 1] == ';') {
      return std::string(line.substr(open + 1, i - open - 1));
    }
  }
  return std::string(line.substr(open + 1));
}

}  // namespace tonaro
