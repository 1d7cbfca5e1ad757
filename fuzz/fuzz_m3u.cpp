// M3U lists over arbitrary bytes: the parser's entries obey its rules, and a
// list read from M3U and saved as PLS reads back as the same entries.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzListEntries.h"
#include "FuzzScratch.h"
#include "playlist/M3uReader.h"
#include "playlist/PlayListClass.h"
#include "text/AsciiText.h"

using tonaro::TPlaylist;
using tonaro::fuzz::Entries;
using tonaro::fuzz::EntriesOf;
using tonaro::fuzz::Folder;
using tonaro::fuzz::Require;

// Every entry ParseM3u gives is checked first; the file round trip below then runs whatever the
// entries were.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const tonaro::M3uEntry& entry : tonaro::ParseM3u(text)) {
    const std::string_view trimmed = tonaro::ascii::Trim(entry.path);
    // Trim drops characters of code 32 or below, so a path made only of spaces or control
    // characters counts as blank.
    Require(!trimmed.empty() && trimmed.front() != '#', "a path line is neither blank nor '#'");
    // The explicit length 3 keeps the NUL in the set; the bare literal would end at it.
    Require(entry.path.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
            "a path holds no line break or NUL");
    if (entry.title) {
      Require(entry.title->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
              "a title holds no line break or NUL");
    }
  }

  // Only the first call's tag names the process's single folder, so both files share it.
  const std::string m3u = Folder("m3u").File("in.m3u");
  const std::string pls = Folder("m3u").File("out.pls");
  {
    std::ofstream out(m3u, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    Require(static_cast<bool>(out), "the input file is written");
  }
  // Each run saves into a new file rather than over the list the previous input left.
  std::filesystem::remove(pls);
  TPlaylist list;
  Require(list.LoadM3U(m3u, true), "a regular file loads");
  const Entries loaded = EntriesOf(list);
  Require(list.SavePLS(pls), "saving works");
  TPlaylist again;
  Require(again.LoadPLS(pls, true), "the saved list loads");
  Require(EntriesOf(again) == loaded, "an M3U list saved as PLS reads back the same");
  return 0;
}
