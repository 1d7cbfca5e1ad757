#pragma once

#include <functional>

namespace tonaro::audiolib {

// Runs a piece of code while the device callback is certainly not running,
// so that state the callback reads can be changed or released. It promises
// nothing about other threads (the real device's barrier happens to take a
// lock they take too; a test's takes none): state that they read as well
// brings its own lock (Mixer's readers, Channel's pipeline).
class CallbackBarrier {
 public:
  virtual ~CallbackBarrier() = default;
  virtual void runExclusive(const std::function<void()>& action) = 0;
};

// For rendering without a device (tests, benchmarks): there is no callback.
class NoCallbackBarrier final : public CallbackBarrier {
 public:
  void runExclusive(const std::function<void()>& action) override { action(); }
};

}  // namespace tonaro::audiolib
