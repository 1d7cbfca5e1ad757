#include <pthread.h>
#include <windows.h>

#include <string>

#include "platform/ThreadName.h"

namespace tonaro::platform {

namespace {

using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

// Windows before 10 (1607) has no SetThreadDescription: looked up, not linked,
// so the program still starts there.
SetThreadDescriptionFn FindSetThreadDescription() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<SetThreadDescriptionFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
}

}  // namespace

void SetThreadName(std::thread& thread, const char* name) {
  static const SetThreadDescriptionFn setDescription = FindSetThreadDescription();
  if (setDescription == nullptr) return;
  const std::string narrow(name);
  const std::wstring wide(narrow.begin(), narrow.end());  // thread names are ASCII
  // std::thread sits on winpthreads here; the system wants the thread's handle.
  setDescription(static_cast<HANDLE>(pthread_gethandle(thread.native_handle())), wide.c_str());
}

}  // namespace tonaro::platform
