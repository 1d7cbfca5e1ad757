#pragma once

// Loads a shared library at run time and finds functions in it, for
// libraries that only some uses of the program need.

#include <string>

namespace tonaro::platform {

// Opens the shared library `name` (a file name the system's loader searches
// for). Null when it cannot be loaded; `error` then says why. The library
// stays loaded until the process ends.
void* LoadDynamicLibrary(const std::string& name, std::string& error);

// The address of the exported function `symbol` in `library`, or null.
void* FindDynamicSymbol(void* library, const char* symbol);

}  // namespace tonaro::platform
