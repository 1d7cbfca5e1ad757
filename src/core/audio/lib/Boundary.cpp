#include "audio/lib/Boundary.h"

#include <cstdio>
#include <exception>

namespace tonaro::audiolib {

void ReportEscaped(const char* where, bool quiet) noexcept {
  if (quiet) {
    return;
  }
  const char* what = "an exception of unknown type";
  if (const std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
    }
  }
  // One write: lines of threads that fail together do not interleave.
  std::fprintf(stderr, "tonaro: %s: %s\n", where, what);
}

}  // namespace tonaro::audiolib
