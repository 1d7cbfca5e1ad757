#pragma once

// A shared library that only some uses of the program need, loaded at the
// first of them instead of with the program: what it and its own
// dependencies cost is then paid by those uses alone. The functions the
// program calls are found by name in a table; a library that lacks one is
// not used. When no name gives a usable library, one line on stderr says
// what cannot be done and why, and every later use fails the same way
// without trying again.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace tonaro::platform {

class LazyLibrary {
 public:
  // `names`: file names to try in order. `symbols`: the functions to find,
  // `count` of them; the table must outlive this object. `consequence`:
  // what cannot be done without the library, for the line on stderr.
  LazyLibrary(std::vector<std::string> names, const char* const* symbols, std::size_t count,
              std::string consequence);
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The addresses of the functions, in the order of the symbol table, or
  // null when the library cannot be loaded. Loads at the first call; later
  // calls answer from it. Any thread.
  void* const* Functions();

  // The function at `index` of the symbol table as type F, or null.
  template <typename F>
  F Function(std::size_t index) {
    void* const* functions = Functions();
    return functions != nullptr ? reinterpret_cast<F>(functions[index]) : nullptr;
  }

  bool Ensure() { return Functions() != nullptr; }

  // Why the library could not be loaded; empty when it was, or was not
  // tried yet.
  std::string Error();

  // Tests: forgets the load (a loaded library stays mapped, its functions
  // are no longer used) and tries `names` in order at the next use; empty:
  // the usual names. Nothing may be using the library while this is called.
  void SetNamesForTest(std::vector<std::string> names);

 private:
  const std::vector<std::string> defaultNames_;
  const char* const* symbols_;
  const std::size_t count_;
  const std::string consequence_;

  std::mutex mutex_;
  std::atomic<void* const*> functions_{nullptr};
  bool tried_ = false;
  std::string error_;
  std::vector<std::string> names_;
};

}  // namespace tonaro::platform
