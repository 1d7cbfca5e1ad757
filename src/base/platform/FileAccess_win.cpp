#include <windows.h>

#include <cerrno>

#include "platform/FileAccess.h"
#include "platform/WideText.h"

namespace tonaro::platform {

FileResult CheckCanOpen(const std::string& fileName) {
  // Backup semantics let a folder open, so that it fails as a folder rather
  // than as "access denied"; nothing is read.
  const HANDLE file = CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return FileResult{false, ErrnoFromSystemError(error), SystemErrorText(error)};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFolder = GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(file);
  if (isFolder) return FileResult{false, EISDIR, SystemErrorText(ERROR_DIRECTORY)};
  return FileResult{true, 0, {}};
}

}  // namespace tonaro::platform
