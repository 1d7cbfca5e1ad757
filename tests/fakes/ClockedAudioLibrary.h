#pragma once

// The recording fake with a real clock: playing channels move on with the
// time of a steady clock, as a device would play them, so that timing code
// (the end-of-track watch) can be measured. Tests that only need to move
// time by hand use FakeAudioLibrary itself.

#include <chrono>

#include "fakes/FakeAudioLibrary.h"

namespace tonaro::fakes {

class ClockedAudioLibrary : public FakeAudioLibrary {
 public:
  using Clock = std::chrono::steady_clock;

  ClockedAudioLibrary() : start_(Clock::now()) {}

  // The position moves in steps of this many milliseconds, as a device
  // callback consumes whole buffers (0: smoothly).
  int positionStepMs = 0;

  // When a channel was last stopped by ChannelStop (the watch stops a track
  // that has ended), on the steady clock.
  Clock::time_point lastStopTime{};

  ByteCount ChannelGetPosition(AudioHandle handle) override;
  bool StreamPlay(AudioHandle handle, bool flush, std::uint32_t flags) override;
  bool MusicPlay(AudioHandle handle) override;
  bool ChannelSetPosition(AudioHandle handle, ByteCount bytes) override;
  bool ChannelPause(AudioHandle handle) override;
  bool ChannelResume(AudioHandle handle) override;
  bool ChannelStop(AudioHandle handle) override;

 private:
  // Moves the playing channels on by the frames the clock has run since the
  // last call.
  void Sync();

  Clock::time_point start_;
  std::int64_t framesGiven_ = 0;
};

}  // namespace tonaro::fakes
