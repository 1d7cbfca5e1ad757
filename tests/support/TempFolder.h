#pragma once

// A private folder under the system's temporary folder for the files a test
// writes, removed with everything in it when the object goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace tonaro::testsupport {

class TempFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full name of `name` in this folder.
  std::string File(std::string_view name) const;
  // The folder with its trailing "/", for names joined to it as text.
  std::string Prefix() const;

 private:
  std::filesystem::path path_;
};

}  // namespace tonaro::testsupport
