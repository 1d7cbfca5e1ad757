/*
 * Converts text between the program's UTF-8 and the UTF-16 of the Windows wide calls, and turns
 * Win32 error codes into C library error numbers and readable UTF-8 messages. Each conversion
 * calls the system twice: first with no buffer to learn the length, then into a string of exactly
 * that length.
 */
#include <windows.h>

#include <cerrno>

#include "platform/WideText.h"

namespace tonaro::platform {

namespace {

constexpr UINT kOlderListsCodePage = 1250;

std::wstring Convert(UINT codePage, DWORD flags, std::string_view text) {
  // Empty results also stand for a failed conversion, so empty input returns here before the
  // system is asked for a length.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  // With MB_ERR_INVALID_CHARS, any invalid byte makes the count zero, so the result is empty and
  // WideFromUtf8 falls back.
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), needed);
  return wide;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  // An empty result from non-empty input means the strict UTF-8 pass rejected it; the retry uses
  // code page 1250 without the strict flag.
  if (wide.empty() && !text.empty()) wide = Convert(kOlderListsCodePage, 0, text);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer it allocated into `buffer`,
  // hence the cast of its address; LocalFree releases it. An unknown code gives "Error 5"-style
  // text.
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length)
                                                      : L"Error " + std::to_wstring(error);
  if (buffer != nullptr) LocalFree(buffer);
  // System messages end in CR LF, sometimes after a space; these are cut so callers can put the
  // text inside their own sentences.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  return Utf8FromWide(text);
}

// The playlist tells a missing list from an unreadable one by the error
// number, so Win32 errors are given as the C library's numbers; the reason
// stays the system's own text.
int ErrnoFromSystemError(unsigned long error) {
  // Any code not listed here becomes EIO.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    default:
      return EIO;
  }
}

}  // namespace tonaro::platform
