#pragma once

// Polls until `done` holds or `limit` has passed, for tests that wait on
// what other threads (a decoder, a sound device, a server) do. True when it
// held in time.

#include <chrono>
#include <thread>

namespace tonaro::testsupport {

template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit,
             std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace tonaro::testsupport
