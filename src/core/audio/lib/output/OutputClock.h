#pragma once

// The time the output plays by. The real outputs run on the steady clock;
// tests run the null output on a clock they move by hand, so that nothing
// they check depends on how fast the machine is. Any thread reads a clock
// without waiting.

#include <atomic>
#include <cstdint>

namespace tonaro::audiolib {

class OutputClock {
 public:
  virtual ~OutputClock() = default;
  // Monotonic time in nanoseconds, never 0.
  virtual std::int64_t nowNs() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public OutputClock {
 public:
  std::int64_t nowNs() const override;
  // The one every real output shares.
  static const SteadyClock& Instance();
};

// Stands until advance() moves it.
class ManualClock final : public OutputClock {
 public:
  std::int64_t nowNs() const override { return nowNs_.load(std::memory_order_acquire); }
  void advance(std::int64_t ns) { nowNs_.fetch_add(ns, std::memory_order_acq_rel); }

 private:
  std::atomic<std::int64_t> nowNs_{1'000'000'000};
};

}  // namespace tonaro::audiolib
