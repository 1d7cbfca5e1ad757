/*
 * Reads std::chrono::steady_clock in nanoseconds and hands out one shared SteadyClock.
 */
#include "audio/lib/output/OutputClock.h"

#include <chrono>

namespace tonaro::audiolib {

std::int64_t SteadyClock::nowNs() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const SteadyClock& SteadyClock::Instance() {
  // A function-local static, built once on first call, safely across threads.
  static const SteadyClock clock;
  return clock;
}

}  // namespace tonaro::audiolib
