#pragma once

// Names a thread so that profilers and per-thread CPU figures show it.

#include <thread>

namespace tonaro::platform {

// Best effort: a name the system refuses (too long, unsupported) is ignored.
void SetThreadName(std::thread& thread, const char* name);

}  // namespace tonaro::platform
