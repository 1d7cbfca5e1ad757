#pragma once

// What the listener has heard of one channel: the frames the device callback
// took from it, less what still sits in the device, and the peaks of those
// frames in short blocks for the level meter.
//
// The callback writes (never waiting); any thread reads. The frame counter
// is absolute: after a seek it restarts at the new position.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tonaro::audiolib {

class HeardTracker {
 public:
  static constexpr std::size_t kBlockFrames = 294;  // a third of 20 ms at 44100 Hz
  static constexpr std::size_t kBlocks = 64;        // ~430 ms of history

  // --- device callback ---
  // Notes the peaks of `frames` stereo frames taken in this callback.
  void record(const float* stereo, std::size_t frames);
  // Closes the callback that began at `nowNs` having taken `frames` frames
  // (0 when the channel did not play).
  void endCallback(std::size_t frames, std::int64_t nowNs);

  // --- any thread ---
  // Frames heard by `nowNs`, given the device's period in frames at `rate`.
  std::uint64_t heard(std::int64_t nowNs, std::size_t deviceFrames, int rate) const;
  // Frames the callback has taken so far (heard or still in the device).
  std::uint64_t taken() const { return taken_.load(std::memory_order_acquire); }
  // Peak of the `window` frames before frame `end`, 0..32768 per side:
  // left in the low 16 bits, right in the high 16 bits.
  std::uint32_t peak(std::uint64_t end, std::size_t window) const;

  // Starts again at `frame`. Only while the callback is held still.
  void reset(std::uint64_t frame);

 private:
  void publishBlock();

  // Guarded by seq_ (odd while the callback writes).
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<std::uint64_t> lastTaken_{0};
  std::atomic<std::int64_t> lastCallbackNs_{0};

  std::array<std::atomic<std::uint64_t>, kBlocks> blocks_{};  // (block + 1) << 32 | peaks
  // Callback-only: the block being filled.
  std::uint64_t blockFrame_ = 0;  // absolute frame the next recorded frame has
  float blockLeft_ = 0.0f;
  float blockRight_ = 0.0f;
};

}  // namespace tonaro::audiolib
