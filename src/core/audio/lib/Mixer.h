#pragma once

// Mixes the channels that play into the device's buffer. The callback side
// (render) never waits, allocates or locks; channels join and leave from the
// GUI thread, and leave only once nothing can see them any more: remove()
// waits for the callback through the device's barrier, and for the readers
// on other threads (anyAudible, on the decode thread) through the mixer's
// own lock, which those readers take.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/lib/Channel.h"
#include "audio/lib/pipeline/CallbackBarrier.h"

namespace tonaro::audiolib {

class Mixer {
 public:
  static constexpr std::size_t kMaxChannels = 64;

  // --- GUI thread ---
  // False when all places are taken. A channel added twice stays once.
  bool add(Channel* channel);
  // After this returns neither the callback nor a reader touches `channel`.
  void remove(Channel* channel, CallbackBarrier& barrier);
  // Forgets every channel. Only while no callback can run (device closed).
  void clear();
  // Gains as linear factors.
  void setOutputGain(float gain) { outputGain_.store(gain, std::memory_order_relaxed); }
  void setStreamGain(float gain) { streamGain_.store(gain, std::memory_order_relaxed); }
  void setModuleGain(float gain) { moduleGain_.store(gain, std::memory_order_relaxed); }
  // The timing of the latest render, for positions and levels.
  DeviceTiming timing(std::int64_t nowNs) const;
  // Some channel still has something to be heard. Any thread but the
  // callback's: it takes readersMutex_.
  bool anyAudible(const DeviceTiming& timing) const;

  // --- device callback ---
  // Fills `out` (interleaved stereo) with the mix of the playing channels.
  // `aheadFrames`: what the device still holds in front of them (a sound
  // server's buffer); 0 when it holds nothing more than `frames` (SDL).
  void render(float* out, std::size_t frames, std::int64_t nowNs, std::size_t aheadFrames = 0);
  // The device dropped what it held: it is never heard. Only while no
  // callback runs (a reader, it takes readersMutex_).
  void dropQueued(std::int64_t nowNs);

 private:
  std::array<std::atomic<Channel*>, kMaxChannels> slots_{};
  // Held while a reader off the callback looks at the channels; remove()
  // takes it once after emptying the slot, so that no reader is left
  // holding the channel.
  mutable std::mutex readersMutex_;
  std::atomic<float> outputGain_{1.0f};
  std::atomic<float> streamGain_{1.0f};
  std::atomic<float> moduleGain_{1.0f};
  std::atomic<std::size_t> periodFrames_{0};
};

// The perceptual curve of a 0..100 volume control, as a linear gain.
float VolumeToGain(int volume);

}  // namespace tonaro::audiolib
