#pragma once

// File helpers for the tests that run on Windows (under Wine in CI): a private
// temporary folder, removed afterwards, and whole-file reads and writes by
// wide-character name. Names are UTF-8 with "\" as the program keeps them.

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WideText.h"

namespace tonaro::test {

class WinTempFolder {
 public:
  // `leaf` may hold any characters; the folder's name ends with it.
  explicit WinTempFolder(std::wstring_view leaf = L"tonaro-test") {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
    path_ = std::wstring(base, length) + std::wstring(leaf) + L"-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(next_++);
    if (!CreateDirectoryW(path_.c_str(), nullptr)) throw std::runtime_error("cannot make folder");
  }
  ~WinTempFolder() { RemoveTree(path_); }
  WinTempFolder(const WinTempFolder&) = delete;
  WinTempFolder& operator=(const WinTempFolder&) = delete;

  const std::wstring& wide() const { return path_; }
  std::string path() const { return platform::Utf8FromWide(path_); }
  // The full name of `name` (UTF-8) in this folder.
  std::string File(std::string_view name) const { return path() + "\\" + std::string(name); }

  // The names in the folder, "." and ".." left out.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

 private:
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full);
        } else {
          DeleteFileW(full.c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
  static inline int next_ = 0;
};

inline void WriteFileW(const std::string& name, std::string_view bytes) {
  FILE* file = _wfopen(platform::WideFromUtf8(name).c_str(), L"wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + name);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + name);
}

inline std::string ReadFileW(const std::string& name) {
  FILE* file = _wfopen(platform::WideFromUtf8(name).c_str(), L"rb");
  if (file == nullptr) throw std::runtime_error("cannot read " + name);
  std::string bytes;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.append(buffer, got);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace tonaro::test
