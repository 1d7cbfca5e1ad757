#pragma once

// The clock of the device timing: the output's clock (OutputClock.h), but
// standing while the output is held (a corked sound-server stream plays
// nothing, so nothing becomes heard). Any thread reads it without waiting;
// one thread at a time stands or runs it.

#include <atomic>
#include <cstdint>

#include "audio/lib/output/OutputClock.h"

namespace tonaro::audiolib {

class DeviceClock {
 public:
  explicit DeviceClock(const OutputClock& source) : source_(source) {}

  std::int64_t now() const {
    for (;;) {
      const std::uint32_t before = seq_.load(std::memory_order_acquire);
      const std::int64_t lost = lostNs_.load(std::memory_order_relaxed);
      const std::int64_t stoodAt = stoodAtNs_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1) == 0 && before == seq_.load(std::memory_order_relaxed)) {
        return (stoodAt != 0 ? stoodAt : source_.nowNs()) - lost;
      }
    }
  }
  bool standing() const { return stoodAtNs_.load(std::memory_order_relaxed) != 0; }

  void stand() {
    if (standing()) {
      return;
    }
    write([&] { stoodAtNs_.store(source_.nowNs(), std::memory_order_relaxed); });
  }
  void run() {
    if (!standing()) {
      return;
    }
    write([&] {
      const std::int64_t stood = source_.nowNs() - stoodAtNs_.load(std::memory_order_relaxed);
      lostNs_.store(lostNs_.load(std::memory_order_relaxed) + stood, std::memory_order_relaxed);
      stoodAtNs_.store(0, std::memory_order_relaxed);
    });
  }

 private:
  template <typename Change>
  void write(Change change) {
    const std::uint32_t seq = seq_.load(std::memory_order_relaxed);
    seq_.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    change();
    seq_.store(seq + 2, std::memory_order_release);
  }

  const OutputClock& source_;
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::int64_t> lostNs_{0};     // time stood, summed
  std::atomic<std::int64_t> stoodAtNs_{0};  // when it began to stand; 0: runs
};

}  // namespace tonaro::audiolib
