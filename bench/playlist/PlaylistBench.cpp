// Load and save times of PLS and M3U lists of 1,000 to 100,000 entries. The
// time per entry (items_per_second) should stay flat across the sizes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "playlist/PlayListClass.h"

namespace {

using tonaro::TPlaylist;

class BenchFolder {
 public:
  BenchFolder() {
    // mkdtemp replaces the trailing XXXXXX of the pattern in place, so it needs the writable
    // buffer from data(); on failure path_ stays empty and File() then yields bare names relative
    // to the working directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "tonaro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor; an empty
    // path_ (mkdtemp failed) removes nothing.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A function-local static, made on first use and removed at program exit, so the generated list
// files are shared by every benchmark and size in one run.
const BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// Relative path spread over 97 artists and 13 albums, e.g. i = 1000 gives "Music/Artist 30/Album
// 12/Track 1000.mp3".
std::string EntryPath(int i) {
  return "Music/Artist " + std::to_string(i % 97) + "/Album " + std::to_string(i % 13) + "/Track " +
         std::to_string(i) + ".mp3";
}

TPlaylist MakePlaylist(int entries) {
  TPlaylist list;
  for (int i = 0; i < entries; ++i) {
    list.Add("/home/user/" + EntryPath(i),
             "Artist " + std::to_string(i % 97) + " - Track " + std::to_string(i));
  }
  return list;
}

std::string PlsFile(int entries) {
  const std::string name = Folder().File("list" + std::to_string(entries) + ".pls");
  // Each size is written once per process and reused by later calls, so file creation stays
  // outside the timed loops.
  if (!std::filesystem::exists(name)) MakePlaylist(entries).SavePLS(name);
  return name;
}

std::string M3uFile(int entries) {
  const std::string name = Folder().File("list" + std::to_string(entries) + ".m3u");
  // Written by hand rather than through TPlaylist, with CRLF line ends, a fixed 215 s length and
  // relative paths.
  if (!std::filesystem::exists(name)) {
    std::ofstream out(name, std::ios::binary);
    out << "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i) {
      out << "#EXTINF:215,Artist " << i % 97 << " - Track " << i << "\r\n"
          << EntryPath(i) << "\r\n";
    }
  }
  return name;
}

void LoadPLS(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string name = PlsFile(entries);
  // A fresh list per iteration keeps entries from piling up across loads; the count check catches
  // a parse that drops or adds entries.
  for (auto _ : state) {
    TPlaylist list;
    list.LoadPLS(name, true);
    if (list.Count() != entries) state.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(list.FFiles.data());
  }
  // Items processed per entry gives items_per_second, the figure compared across the three sizes.
  state.SetItemsProcessed(state.iterations() * entries);
}

void LoadM3U(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string name = M3uFile(entries);
  for (auto _ : state) {
    TPlaylist list;
    list.LoadM3U(name, true);
    if (list.Count() != entries) state.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(list.FFiles.data());
  }
  state.SetItemsProcessed(state.iterations() * entries);
}

// Saving into a new file: the whole list written at once.
void SavePLSNew(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const TPlaylist list = MakePlaylist(entries);
  const std::string name = Folder().File("new" + std::to_string(entries) + ".pls");
  for (auto _ : state) {
    state.PauseTiming();
    // Removal is untimed so that each timed save starts with no file at the target.
    std::remove(name.c_str());
    state.ResumeTiming();
    // The copy is made inside the timed region, so its cost counts in every iteration.
    TPlaylist copy = list;
    if (!copy.SavePLS(name)) state.SkipWithError(copy.LastError().c_str());
  }
  state.SetItemsProcessed(state.iterations() * entries);
}

// Saving over a list of the same size: every key replaced where it stands.
void SavePLSOver(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  TPlaylist list = MakePlaylist(entries);
  const std::string name = Folder().File("over" + std::to_string(entries) + ".pls");
  // This untimed first save creates the file, so each timed save writes over a list of the same
  // size.
  list.SavePLS(name);
  for (auto _ : state) {
    if (!list.SavePLS(name)) state.SkipWithError(list.LastError().c_str());
  }
  state.SetItemsProcessed(state.iterations() * entries);
}

BENCHMARK(LoadPLS)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePLSNew)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SavePLSOver)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadM3U)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
