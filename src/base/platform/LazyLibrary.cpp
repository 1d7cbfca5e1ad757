#include "platform/LazyLibrary.h"

#include <cstdio>

#include "platform/DynamicLibrary.h"

namespace tonaro::platform {

namespace {

// Null with `error` set when no name gives a library with every function.
void* const* Load(const std::vector<std::string>& names, const char* const* symbols,
                  std::size_t count, std::string& error) {
  for (const std::string& name : names) {
    std::string why;
    void* library = LoadDynamicLibrary(name, why);
    if (library == nullptr) {
      if (error.empty()) error = why;
      continue;
    }
    // Kept for the process: another thread may still hold it after a test
    // has made the library be loaded again.
    auto* functions = new void*[count];
    std::string missing;
    for (std::size_t i = 0; i < count; ++i) {
      functions[i] = FindDynamicSymbol(library, symbols[i]);
      if (functions[i] == nullptr && missing.empty()) missing = symbols[i];
    }
    if (missing.empty()) {
      error.clear();
      return functions;
    }
    delete[] functions;
    error = name + ": lacks " + missing;
  }
  if (error.empty()) error = "no library to load";
  return nullptr;
}

}  // namespace

LazyLibrary::LazyLibrary(std::vector<std::string> names, const char* const* symbols,
                         std::size_t count, std::string consequence)
    : defaultNames_(std::move(names)),
      symbols_(symbols),
      count_(count),
      consequence_(std::move(consequence)),
      names_(defaultNames_) {}

void* const* LazyLibrary::Functions() {
  if (void* const* functions = functions_.load(std::memory_order_acquire)) return functions;
  std::lock_guard lock(mutex_);
  if (!tried_) {
    tried_ = true;
    error_.clear();
    void* const* functions = Load(names_, symbols_, count_, error_);
    functions_.store(functions, std::memory_order_release);
    if (functions == nullptr) {
      // Said once: every later use fails the same way, and this is why.
      std::fprintf(stderr, "tonaro: %s: %s\n", consequence_.c_str(), error_.c_str());
    }
  }
  return functions_.load(std::memory_order_acquire);
}

std::string LazyLibrary::Error() {
  std::lock_guard lock(mutex_);
  return error_;
}

void LazyLibrary::SetNamesForTest(std::vector<std::string> names) {
  std::lock_guard lock(mutex_);
  names_ = names.empty() ? defaultNames_ : std::move(names);
  functions_.store(nullptr, std::memory_order_release);
  tried_ = false;
  error_.clear();
}

}  // namespace tonaro::platform
