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
  // ~850 ms of history: the peaks of what is heard now were taken as long
  // ago as the device holds sound, and a sound server holds up to four
  // chunks of a period each (8192 frames). A shorter history lost the peaks
  // the server was still playing, and the meters fell to nothing for a tick
  // or two of every period.
  static constexpr std::size_t kBlocks = 128;

  // --- device callback ---
  // Notes the peaks of `frames` stereo frames taken in this callback.
  void record(const float* stereo, std::size_t frames);
  // Closes the callback that began at `nowNs` having taken `frames` frames
  // (0 when the channel did not play) for a chunk of `chunkFrames`, behind
  // `aheadFrames` frames the device still held from earlier chunks. A device
  // that holds nothing more than the chunk (SDL) passes 0 for both.
  void endCallback(std::size_t frames, std::int64_t nowNs, std::size_t aheadFrames = 0,
                   std::size_t chunkFrames = 0);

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
  // The device dropped what it held: what was heard by `nowNs` is all that
  // ever will be. Only while the callback is held still.
  void dropQueued(std::int64_t nowNs, std::size_t deviceFrames, int rate);

 private:
  // One callback's share of what the device holds.
  struct Chunk {
    std::atomic<std::uint64_t> taken{0};
    std::atomic<std::int64_t> callbackNs{0};
    std::atomic<std::uint64_t> ahead{0};
    std::atomic<std::uint64_t> frames{0};
  };
  // Enough for a device that holds up to three chunks in front of the last.
  static constexpr std::size_t kChunks = 4;

  void publishBlock();
  void clearChunks();
  // Every write of the fields under seq_ goes through this: the callback's,
  // and reset() and dropQueued() while the callback is held still, which
  // readers on other threads may meet all the same.
  template <typename Change>
  void writeGuarded(Change change);

  // Guarded by seq_ (odd while one of them is written).
  std::atomic<std::uint32_t> seq_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<std::uint64_t> lastTaken_{0};
  std::atomic<std::int64_t> lastCallbackNs_{0};
  std::atomic<std::uint64_t> lastAhead_{0};
  // The callbacks before the last, newest first: they count only while the
  // device still holds something in front of the last chunk.
  std::array<Chunk, kChunks - 1> older_{};

  std::array<std::atomic<std::uint64_t>, kBlocks> blocks_{};  // (block + 1) << 32 | peaks
  // Callback-only: the block being filled.
  std::uint64_t blockFrame_ = 0;  // absolute frame the next recorded frame has
  float blockLeft_ = 0.0f;
  float blockRight_ = 0.0f;
  std::uint64_t lastChunk_ = 0;  // frames of the last callback's chunk
};

}  // namespace tonaro::audiolib
