#pragma once

// The clock of the device timing: monotonic time that stands while the
// output is held (a corked sound-server stream plays nothing, so nothing
// becomes heard). Any thread reads it without waiting; one thread at a time
// stands or runs it.

#include <atomic>
#include <cstdint>

namespace tonaro::audiolib {

// Monotonic time in nanoseconds.
std::int64_t MonotonicNs();

class DeviceClock {
 public:
  std::int64_t now() const {
    for (;;) {
      const std::uint32_t before = seq_.load(std::memory_order_acquire);
      const std::int64_t lost = lostNs_.load(std::memory_order_relaxed);
      const std::int64_t stoodAt = stoodAtNs_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1) == 0 && before == seq_.load(std::memory_order_relaxed)) {
        return (stoodAt != 0 ? stoodAt : MonotonicNs()) - lost;
      }
    }
  }
  bool standing() const { return stoodAtNs_.load(std::memory_order_relaxed) != 0; }

  void stand() {
    if (standing()) {
      return;
    }
    write([&] { stoodAtNs_.store(MonotonicNs(), std::memory_order_relaxed); });
  }
  void run() {
    if (!standing()) {
      return;
    }
    write([&] {
      const std::int64_t stood = MonotonicNs() - stoodAtNs_.load(std::memory_order_relaxed);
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

  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::int64_t> lostNs_{0};     // time stood, summed
  std::atomic<std::int64_t> stoodAtNs_{0};  // when it began to stand; 0: runs
};

}  // namespace tonaro::audiolib
