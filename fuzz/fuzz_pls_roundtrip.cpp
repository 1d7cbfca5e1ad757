// PLS lists over arbitrary bytes: load, save, load again. Whatever the
// first load gives must come back from the saved list exactly, both when
// the list is saved into a new file and when it is saved over the file it
// came from (whose other lines stay).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "FuzzListEntries.h"
#include "FuzzScratch.h"
#include "playlist/PlayListClass.h"

using tonaro::TPlaylist;
using tonaro::fuzz::Entries;
using tonaro::fuzz::EntriesOf;
using tonaro::fuzz::Folder;
using tonaro::fuzz::Require;

namespace {

void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(static_cast<bool>(out), "the input file is written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = Folder("pls").File("in.pls");
  const std::string fresh = Folder("pls").File("fresh.pls");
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
