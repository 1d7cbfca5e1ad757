#pragma once

// A folder of the fuzz target's own for the files it writes and reads.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tonaro::fuzz {

// Lies in memory-backed storage where there is one (saving flushes to disk,
// which a disk would make slow); named by `tag` and the process, removed when
// the fuzzer ends.
class Scratch {
 public:
  explicit Scratch(std::string_view tag) {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    path_ = base / ("tonaro-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The process's one scratch folder, made on the first call (whose `tag`
// names it) and kept until the fuzzer ends.
inline const Scratch& Folder(std::string_view tag) {
  static const Scratch scratch(tag);
  return scratch;
}

}  // namespace tonaro::fuzz
