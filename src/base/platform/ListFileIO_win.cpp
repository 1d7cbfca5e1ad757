#include <windows.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/ListFileIO.h"
#include "platform/WideText.h"

namespace tonaro::platform {

namespace {

FileResult Failure(DWORD error) {
  return FileResult{false, ErrnoFromSystemError(error), SystemErrorText(error)};
}

// For failures that the system did not report itself.
FileResult Failure(int error, DWORD likeError) {
  return FileResult{false, error, SystemErrorText(likeError)};
}

FileResult Success() { return FileResult{true, 0, {}}; }

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now; the error CloseHandle found, or 0.
  DWORD Close() {
    const DWORD result = CloseHandle(handle_) ? 0 : GetLastError();
    handle_ = INVALID_HANDLE_VALUE;
    return result;
  }

 private:
  HANDLE handle_;
};

// 0 on success, else the Win32 error.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    bytes.remove_prefix(written);
  }
  return 0;
}

// A symbolic link (or junction) is replaced through its target, so the link
// itself stays.
std::wstring FollowLink(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return name;
  }
  Handle file(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return name;
  const DWORD needed = GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) return name;
  std::wstring final(needed, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(file.get(), final.data(), needed, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= needed) return name;
  final.resize(length);
  return final;
}

std::wstring FolderOf(const std::wstring& name) {
  const std::size_t end = name.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : name.substr(0, end + 1);
}

}  // namespace

FileResult ReadWholeFile(const std::string& fileName, std::string& bytes) {
  bytes.clear();
  // Folders open too (backup semantics), so that they fail as folders below
  // rather than as "access denied".
  Handle file(CreateFileW(WideFromUtf8(fileName).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
                          nullptr));
  if (!file.valid()) return Failure(GetLastError());
  // Only a file on a disk is a list: a console, a printer or a pipe would
  // hand out bytes for ever, or never.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return Failure(EINVAL, ERROR_INVALID_FUNCTION);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return Failure(GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failure(EISDIR, ERROR_DIRECTORY);
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > kMaxListFileBytes) return Failure(EFBIG, ERROR_FILE_TOO_LARGE);
  bytes.reserve(static_cast<std::size_t>(size));

  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      const DWORD error = GetLastError();
      bytes.clear();
      bytes.shrink_to_fit();
      return Failure(error);
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + got > kMaxListFileBytes) {
      bytes.clear();
      bytes.shrink_to_fit();
      return Failure(EFBIG, ERROR_FILE_TOO_LARGE);
    }
    bytes.append(buffer, got);
  }
  return Success();
}

FileResult ReplaceFileAtomically(const std::string& fileName, std::string_view bytes) {
  const std::wstring target = FollowLink(WideFromUtf8(fileName));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Failure(error);
  } else {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure(EISDIR, ERROR_DIRECTORY);
    // A read-only file is not ours to replace.
    if (attributes & FILE_ATTRIBUTE_READONLY) return Failure(ERROR_ACCESS_DENIED);
    Handle probe(CreateFileW(target.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    if (!probe.valid()) return Failure(GetLastError());
    if (GetFileType(probe.get()) != FILE_TYPE_DISK) return Failure(EINVAL, ERROR_INVALID_FUNCTION);
  }

  const std::wstring folder = FolderOf(target);
  static std::atomic<unsigned> counter{0};
  std::wstring temp;
  HANDLE rawFile = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && rawFile == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder + L".tonaro-save-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter.fetch_add(1)) + L".tmp";
    rawFile = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (rawFile == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return Failure(GetLastError());
    }
  }
  if (rawFile == INVALID_HANDLE_VALUE) return Failure(ERROR_FILE_EXISTS);
  Handle file(rawFile);

  auto fail = [&](DWORD error) {
    if (file.valid()) file.Close();
    DeleteFileW(temp.c_str());
    return Failure(error);
  };

  if (DWORD error = WriteAll(file.get(), bytes)) return fail(error);
  if (!FlushFileBuffers(file.get())) return fail(GetLastError());
  if (DWORD error = file.Close()) return fail(error);
  if (exists) {
    // ReplaceFileW keeps the old file's attributes and security; where it
    // cannot be used (some file systems), a plain replacing move will do.
    if (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
      return Success();
    }
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail(GetLastError());
  }
  return Success();
}

}  // namespace tonaro::platform
