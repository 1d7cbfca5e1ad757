#pragma once

#include <functional>

namespace tonaro::audiolib {

// Runs a piece of code while the device callback is certainly not running,
// so that state the callback reads can be changed or released.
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
