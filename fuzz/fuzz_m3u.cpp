// M3U lists over arbitrary bytes: the parser's entries obey its rules, and a
// list read from M3U and saved as PLS reads back as the same entries.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AsciiText.h"
#include "playlist/M3uReader.h"
#include "playlist/PlayListClass.h"

using tonaro::TPlaylist;

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_m3u: property failed: %s\n", what);
    std::abort();
  }
}

// A folder of this process's own, in memory-backed storage where there is
// one (saving flushes to disk, which a disk would make slow), removed when
// the fuzzer ends.
class Scratch {
 public:
  Scratch() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path_ = base / ("tonaro-fuzz-m3u-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

const Scratch& Folder() {
  static const Scratch scratch;
  return scratch;
}

struct Entries {
  std::vector<std::string> files, titles, lengths;
  bool operator==(const Entries&) const = default;
};

Entries EntriesOf(const TPlaylist& list) {
  Entries e;
  for (int i = 0; i < list.Count(); ++i) {
    e.files.push_back(list.GetEntryFileName(i));
    e.titles.push_back(list.GetEntryTitle(i));
    e.lengths.push_back(list.FLengths[static_cast<std::size_t>(i)]);
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const tonaro::M3uEntry& entry : tonaro::ParseM3u(text)) {
    const std::string_view trimmed = tonaro::ascii::Trim(entry.path);
    Require(!trimmed.empty() && trimmed.front() != '#', "a path line is neither blank nor '#'");
    Require(entry.path.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
            "a path holds no line break or NUL");
    if (entry.title) {
      Require(entry.title->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
              "a title holds no line break or NUL");
    }
  }

  const std::string m3u = Folder().File("in.m3u");
  const std::string pls = Folder().File("out.pls");
  {
    std::ofstream out(m3u, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    Require(static_cast<bool>(out), "the input file is written");
  }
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
