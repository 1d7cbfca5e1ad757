#pragma once

// Where C code calls back into ours (a library's callback) or a thread of
// ours begins, an exception must go no further: unwinding through a C
// library's frames leaves it in pieces, and one that leaves a thread ends
// the program. Each such place runs its body through GuardBoundary, which
// turns what it throws into that place's own failure (a callback's error
// value, a stream that ends, a channel that fails, silence) and says so in
// one line on standard error.

#include <atomic>
#include <utility>

namespace tonaro::audiolib {

// Writes "tonaro: <where>: <what>" for the exception being handled, or
// nothing when `quiet` (the place has said it before). Never throws.
void ReportEscaped(const char* where, bool quiet = false) noexcept;

// Runs `body`; what it returns, or `failed` when it throws.
template <typename Result, typename Body>
Result GuardBoundary(const char* where, Result failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    ReportEscaped(where);
    return failed;
  }
}

// Runs `body`, which returns nothing; false when it threw.
template <typename Body>
bool GuardBoundary(const char* where, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    ReportEscaped(where);
    return false;
  }
}

// For a callback that runs again and again (the device's, every period): as
// above, but only the first failure that `told` sees is reported.
template <typename Body>
bool GuardRepeatedBoundary(const char* where, std::atomic<bool>& told, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (...) {
    ReportEscaped(where, told.exchange(true, std::memory_order_relaxed));
    return false;
  }
}

}  // namespace tonaro::audiolib
