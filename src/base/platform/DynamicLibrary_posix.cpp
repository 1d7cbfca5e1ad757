#include <dlfcn.h>

#include "platform/DynamicLibrary.h"

namespace tonaro::platform {

void* LoadDynamicLibrary(const std::string& name, std::string& error) {
  // Lazy: binding every symbol of a library and of all it depends on costs
  // time for functions never called. Local: its names must not stand in
  // for anything else's.
  void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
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
