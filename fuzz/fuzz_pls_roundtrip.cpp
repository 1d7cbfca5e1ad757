// PLS lists over arbitrary bytes: load, save, load again. Whatever the
// first load gives must come back from the saved list exactly, both when
// the list is saved into a new file and when it is saved over the file it
// came from (whose other lines stay).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "playlist/PlayListClass.h"

using tonaro::TPlaylist;

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_pls_roundtrip: property failed: %s\n", what);
    std::abort();
  }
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

// A folder of this process's own, in memory-backed storage where there is
// one (saving flushes to disk, which a disk would make slow), removed when
// the fuzzer ends.
class Scratch {
 public:
  Scratch() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path_ = base / ("tonaro-fuzz-pls-" + std::to_string(::getpid()));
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

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(static_cast<bool>(out), "the input file is written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = Folder().File("in.pls");
  const std::string fresh = Folder().File("fresh.pls");
  Write(source, data, size);
  std::filesystem::remove(fresh);

  TPlaylist first;
  Require(first.LoadPLS(source, true), "a regular file loads");
  const Entries loaded = EntriesOf(first);

  Require(first.SavePLS(fresh), "saving into a new file works");
  TPlaylist again;
  Require(again.LoadPLS(fresh, true), "the saved list loads");
  Require(EntriesOf(again) == loaded, "load, save, load gives the same entries");

  Require(first.SavePLS(source), "saving over the list works");
  TPlaylist over;
  Require(over.LoadPLS(source, true), "the list saved over loads");
  Require(EntriesOf(over) == loaded, "saved over its own file, the list reads back the same");
  return 0;
}
