#include "platform/LazyLibrary.h"

#include <cstdio>

#include "platform/DynamicLibrary.h"

namespace tonaro::platform {

namespace {

// The addresses of `symbols` in the first of `names` that has them all, in
// `functions`; false with `error` set when none does.
bool Load(const std::vector<std::string>& names, std::span<const char* const> symbols,
          std::vector<void*>& functions, std::string& error) {
  for (const std::string& name : names) {
    std::string why;
    void* library = LoadDynamicLibrary(name, why);
    if (library == nullptr) {
      if (error.empty()) error = why;
      continue;
    }
    functions.clear();
    functions.reserve(symbols.size());
    const char* missing = nullptr;
    for (const char* symbol : symbols) {
      functions.push_back(FindDynamicSymbol(library, symbol));
      if (functions.back() == nullptr && missing == nullptr) missing = symbol;
    }
    if (missing == nullptr) {
      error.clear();
      return true;
    }
    error = name + ": lacks " + missing;
  }
  if (error.empty()) error = "no library to load";
  return false;
}

// Tables live for the process (see LazyTable::Make). Held from a pointer
// that is never freed, each stays reachable, also after exit has run the
// destructors: one that a test has loaded again is not taken for a leak.
void KeepForTheProcess(const void* table) {
  static std::mutex mutex;
  static auto* kept = new std::vector<const void*>;
  std::lock_guard lock(mutex);
  kept->push_back(table);
}

}  // namespace

LazyLibrary::LazyLibrary(std::vector<std::string> names, std::span<const char* const> symbols,
                         std::string consequence, MakeTable make)
    : defaultNames_(std::move(names)),
      symbols_(symbols),
      consequence_(std::move(consequence)),
      make_(make),
      names_(defaultNames_) {}

const void* LazyLibrary::Table() {
  if (const void* table = table_.load(std::memory_order_acquire)) return table;
  std::lock_guard lock(mutex_);
  if (!tried_) {
    tried_ = true;
    error_.clear();
    std::vector<void*> functions;
    if (Load(names_, symbols_, functions, error_)) {
      const void* table = make_(functions.data());
      KeepForTheProcess(table);
      table_.store(table, std::memory_order_release);
    } else {
      // Said once: every later use fails the same way, and this is why.
      std::fprintf(stderr, "tonaro: %s: %s\n", consequence_.c_str(), error_.c_str());
    }
  }
  return table_.load(std::memory_order_acquire);
}

std::string LazyLibrary::Error() {
  std::lock_guard lock(mutex_);
  return error_;
}

void LazyLibrary::SetNamesForTest(std::vector<std::string> names) {
  std::lock_guard lock(mutex_);
  names_ = names.empty() ? defaultNames_ : std::move(names);
  table_.store(nullptr, std::memory_order_release);
  tried_ = false;
  error_.clear();
}

}  // namespace tonaro::platform
