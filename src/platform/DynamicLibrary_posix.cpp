#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace tonaro::platform {

void* LoadDynamicLibrary(const std::string& name, std::string& error) {
  // Local: the library's names must not stand in for anything else's.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : name + ": cannot be loaded";
  }
  return library;
}

void* FindDynamicSymbol(void* library, const char* symbol) {
  return library != nullptr ? dlsym(library, symbol) : nullptr;
}

}  // namespace tonaro::platform
