#include "support/TempFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace tonaro::testsupport {

TempFolder::TempFolder() {
  // create_directory says whether it made the folder, so a name another
  // process took meanwhile is never shared: try another one.
  std::random_device seed;
  std::mt19937 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("tonaro-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      // Only this user's tests read what is written there.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const { return (path_ / name).string(); }

std::string TempFolder::Prefix() const { return path_.string() + "/"; }

}  // namespace tonaro::testsupport
