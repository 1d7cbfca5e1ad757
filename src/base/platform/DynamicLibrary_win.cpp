/*
 * Loads shared libraries on Windows by converting the UTF-8 name to UTF-16 for LoadLibraryW, and
 * finds their functions with GetProcAddress.
 */
#include <windows.h>

#include "platform/DynamicLibrary.h"

namespace tonaro::platform {

void* LoadDynamicLibrary(const std::string& name, std::string& error) {
  // The first conversion only measures the UTF-16 length, and the second fills a buffer of exactly
  // that size.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), length);
  HMODULE library = LoadLibraryW(wide.c_str());
  if (library == nullptr) {
    // The message carries GetLastError's code, which is read right after the failed load.
    error = name + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
  }
  return reinterpret_cast<void*>(library);
}

void* FindDynamicSymbol(void* library, const char* symbol) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

}  // namespace tonaro::platform
