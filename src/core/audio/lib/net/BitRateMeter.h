#pragma once

// Bit rate of a stream measured from the audio bytes received over the last
// few seconds, for servers that do not announce theirs. Servers send a burst
// at first to fill the player's buffer; the figure waits for a full window,
// and the window then slides past the burst: once the buffers are full, bytes
// come in as fast as they are played.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tonaro::audiolib {

class BitRateMeter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kWindow{5000};
  static constexpr std::chrono::milliseconds kMinSpan{4500};

  void add(std::size_t bytes, Clock::time_point now);

  // kbit/s over the window; 0 until at least kMinSpan has been observed.
  std::uint32_t kbps(Clock::time_point now) const;

 private:
  struct Bucket {
    Clock::time_point start;
    std::uint64_t bytes;
  };
  static constexpr std::chrono::milliseconds kBucket{250};
  std::deque<Bucket> buckets_;
};

}  // namespace tonaro::audiolib
