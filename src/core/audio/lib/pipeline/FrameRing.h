#pragma once

// A single-producer single-consumer ring of stereo float frames: the decode
// thread writes, the device callback reads, neither ever waits or allocates.
// reset() needs both sides held still by the caller.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tonaro::audiolib {

class FrameRing {
 public:
  explicit FrameRing(std::size_t capacityFrames)
      : samples_(capacityFrames * 2), capacity_(capacityFrames) {}

  std::size_t capacity() const { return capacity_; }

  // Producer: frames that may still be written while keeping at most `limit`
  // frames queued.
  std::size_t writable(std::size_t limit) const {
    const std::size_t queued = size();
    const std::size_t cap = std::min(limit, capacity_);
    return queued >= cap ? 0 : cap - queued;
  }
  // Producer: writes up to `frames` frames, returns how many.
  std::size_t write(const float* stereo, std::size_t frames, std::size_t limit) {
    frames = std::min(frames, writable(limit));
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    std::size_t at = static_cast<std::size_t>(head % capacity_);
    const std::size_t first = std::min(frames, capacity_ - at);
    std::memcpy(&samples_[at * 2], stereo, first * 2 * sizeof(float));
    std::memcpy(&samples_[0], stereo + first * 2, (frames - first) * 2 * sizeof(float));
    head_.store(head + frames, std::memory_order_release);
    return frames;
  }

  // Either side: frames queued.
  std::size_t size() const {
    return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                    tail_.load(std::memory_order_acquire));
  }

  // Consumer: hands up to `frames` queued frames to `use(const float*, count)`
  // in at most two pieces, then releases them. Returns the frames used.
  template <typename Use>
  std::size_t consume(std::size_t frames, Use&& use) {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    frames = std::min<std::size_t>(frames, static_cast<std::size_t>(head - tail));
    const std::size_t at = static_cast<std::size_t>(tail % capacity_);
    const std::size_t first = std::min(frames, capacity_ - at);
    if (first > 0) {
      use(&samples_[at * 2], first);
    }
    if (frames > first) {
      use(&samples_[0], frames - first);
    }
    tail_.store(tail + frames, std::memory_order_release);
    return frames;
  }

  // Drops everything queued. Only while neither side runs.
  void reset() { tail_.store(head_.load(std::memory_order_relaxed), std::memory_order_relaxed); }

 private:
  std::vector<float> samples_;
  std::size_t capacity_;
  std::atomic<std::uint64_t> head_{0};  // frames ever written
  std::atomic<std::uint64_t> tail_{0};  // frames ever read
};

}  // namespace tonaro::audiolib
