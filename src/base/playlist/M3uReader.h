#pragma once

// M3U list text to entries. Lines end at CR LF, LF or a lone CR; a NUL byte
// ends the text; a UTF-8 byte-order mark at the start is skipped. Each line
// is classified by its form trimmed of every character of code 32 or less:
//   "#EXTINF:..." (any letter case)  a title: the untrimmed text after the
//                                    first ",", or the whole untrimmed line
//                                    when it has no ","
//   any other "#..."                 ignored
//   empty                            ignored
//   anything else                    a path (kept untrimmed)
// A title belongs to the next path; of several titles before a path the last
// one counts, and a title with no path after it is dropped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonaro {

struct M3uEntry {
  std::string path;                  // the untrimmed path line
  std::optional<std::string> title;  // absent when no title line preceded it
};

std::vector<M3uEntry> ParseM3u(std::string_view text);

}  // namespace tonaro
