#pragma once

// Pure functions over the tag data of a network stream: the response-header
// block, header lines and the metadata text. No library calls here.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tonaro {

// How much of a response-header block the walk reads. The library keeps at
// most this much; the cap bounds the work of the 250 ms title refresh.
inline constexpr std::size_t kHeaderWalkLimit = 64 * 1024;

// Splits a response-header block (NUL-terminated lines, closed by an empty
// line) into its lines. The walk stops at the closing empty line; the end of
// the data ends a last line that has no NUL; a line that `limit` cuts off is
// dropped.
std::vector<std::string> HeaderLines(std::string_view block, std::size_t limit = kHeaderWalkLimit);

// Index of the last header line that starts with Key followed by ":", ASCII
// letters compared without case; -1 when none does. A key inside a value or
// inside a longer name does not count.
int FindTagLine(const std::vector<std::string>& Lines, const std::string& Key);

// Whether a metadata text names a song ("StreamTitle" in any case).
bool HasSongTitle(std::string_view metadata);

// The text after the first ":" of Line, untrimmed; the whole line without ":".
std::string TagValue(const std::string& Line);

// The song title in a metadata line: the text from the first apostrophe after
// "StreamTitle=" up to the apostrophe that ends the field (one followed by
// ";" or by the end of the line), or up to the end of the line when the field
// is not closed. Apostrophes inside the title stay. "StreamTitle=" is found
// without regard to case; a line without it is read from its start. Empty
// without an opening apostrophe.
std::string SongTitle(std::string_view line);

}  // namespace tonaro
