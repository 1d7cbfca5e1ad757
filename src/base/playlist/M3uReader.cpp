/*
 * Splits list text into lines and keeps each non-comment line as an entry, carrying the latest
 * #EXTINF title forward to it.
 */
#include "playlist/M3uReader.h"

#include "text/AsciiText.h"

namespace tonaro {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::vector<M3uEntry> ParseM3u(std::string_view text) {
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  while (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());

  std::vector<M3uEntry> entries;
  std::optional<std::string> pendingTitle;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size()) {
      // A CR directly followed by LF is taken as one break, so "a\r\nb" yields "a" and "b" with no
      // empty line between them.
      pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    }

    std::string_view trimmed = ascii::Trim(line);
    if (trimmed.empty()) continue;
    if (ascii::StartsWithNoCase(trimmed, "#EXTINF:")) {
      // The comma is searched for in the untrimmed line, so the title keeps any blanks after the
      // comma.
      std::size_t comma = line.find(',');
      pendingTitle = std::string(comma == std::string_view::npos ? line : line.substr(comma + 1));
    } else if (trimmed.front() != '#') {
      entries.push_back(M3uEntry{std::string(line), std::move(pendingTitle)});
      // A moved-from optional still holds a value, so it is reset to stop the title carrying over
      // to the next path.
      pendingTitle.reset();
    }
  }
  return entries;
}

}  // namespace tonaro
