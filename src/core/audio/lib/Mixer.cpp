/*
 * Mixes the playing channels, held in a fixed array of atomic slots, into interleaved stereo. add,
 * remove and clear change the slots from the GUI thread. render reads them on the device callback
 * without a lock. anyAudible and dropQueued read them from other threads under readersMutex_.
 * remove empties a slot, then takes that lock once and waits on the barrier, so neither kind of
 * reader is still using the channel. Each render also stores the period size that timing()
 * reports.
 */
#include "audio/lib/Mixer.h"

#include <algorithm>
#include <cstring>

#include "audio/lib/pipeline/SampleOps.h"

namespace tonaro::audiolib {

// The duplicate scan runs before the free-slot scan, so a channel already present is never stored
// twice; with all 64 slots full, a new channel gets false.
bool Mixer::add(Channel* channel) {
  for (auto& slot : slots_) {
    if (slot.load(std::memory_order_relaxed) == channel) {
      return true;
    }
  }
  for (auto& slot : slots_) {
    if (slot.load(std::memory_order_relaxed) == nullptr) {
      slot.store(channel, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void Mixer::remove(Channel* channel, CallbackBarrier& barrier) {
  bool found = false;
  // Clears every slot that holds the channel, not just the first.
  for (auto& slot : slots_) {
    if (slot.load(std::memory_order_relaxed) == channel) {
      slot.store(nullptr, std::memory_order_release);
      found = true;
    }
  }
  if (found) {
    // A reader or a callback that loaded the pointer before the store may
    // still be using it.
    { std::lock_guard readers(readersMutex_); }
    // The barrier's exclusive run waits out a callback that may have loaded the pointer before the
    // store.
    barrier.runExclusive([] {});
  }
}

void Mixer::clear() {
  for (auto& slot : slots_) {
    slot.store(nullptr, std::memory_order_release);
  }
}

DeviceTiming Mixer::timing(std::int64_t nowNs) const {
  return DeviceTiming{nowNs, periodFrames_.load(std::memory_order_relaxed)};
}

bool Mixer::anyAudible(const DeviceTiming& timing) const {
  std::lock_guard readers(readersMutex_);
  for (const auto& slot : slots_) {
    const Channel* channel = slot.load(std::memory_order_acquire);
    if (channel != nullptr && channel->audible(timing)) {
      return true;
    }
  }
  return false;
}

void Mixer::dropQueued(std::int64_t nowNs) {
  std::lock_guard readers(readersMutex_);  // not on the callback: the callback is held
  const DeviceTiming now = timing(nowNs);
  for (auto& slot : slots_) {
    Channel* channel = slot.load(std::memory_order_acquire);
    if (channel != nullptr) {
      channel->dropQueued(now);
    }
  }
}

void Mixer::render(float* out, std::size_t frames, std::int64_t nowNs, std::size_t aheadFrames) {
  // Read by timing() on other threads, which hands it to channels for positions and levels.
  periodFrames_.store(frames, std::memory_order_relaxed);
  // Zeroed first because each channel adds into out; each frame is 2 floats.
  std::memset(out, 0, frames * 2 * sizeof(float));
  const float output = outputGain_.load(std::memory_order_relaxed);
  // Output gain 0.5 with stream gain 0.8 gives 0.4 for every stream channel.
  const float stream = streamGain_.load(std::memory_order_relaxed) * output;
  const float module = moduleGain_.load(std::memory_order_relaxed) * output;
  for (auto& slot : slots_) {
    Channel* channel = slot.load(std::memory_order_acquire);
    if (channel != nullptr) {
      channel->mixInto(out, frames, channel->isModule() ? module : stream, nowNs, aheadFrames);
    }
  }
  ClampToUnit(out, frames * 2);
}

float VolumeToGain(int volume) {
  // Volume 50 gives 0.5 squared, 0.25; 150 clamps to 100 and gives 1.0.
  const float fraction = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
  // Heard loudness follows about the 0.6th power of amplitude, so a squared
  // control makes it grow nearly evenly along the slider.
  return fraction * fraction;
}

}  // namespace tonaro::audiolib
