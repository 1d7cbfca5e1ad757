/*
 * Gives a std::thread a description through SetThreadDescription, widening its ASCII name one byte
 * per character into UTF-16.
 */
#include "platform/ThreadName.h"

#include <windows.h>

#include <string>

namespace tonaro::platform {

void SetThreadName(std::thread& thread, const char* name) {
  const std::string narrow(name);
  const std::wstring wide(narrow.begin(), narrow.end());  // thread names are ASCII
  SetThreadDescription(static_cast<HANDLE>(thread.native_handle()), wide.c_str());
}

}  // namespace tonaro::platform
