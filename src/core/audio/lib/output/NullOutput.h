#pragma once

// An output that plays to nowhere, for tests: it renders when the test
// moves it, on a clock the test moves by hand, so that no test sleeps to
// wait for the audio and none depends on the machine's load. Switches make
// it misbehave as real outputs do: untimed (taking frames as fast as the
// mixer gives them), a latency (frames held in front of each period), a
// server that goes away while playing, a device that cannot be opened.
//
// The library owns it (RealAudioLibrary's constructor takes it); the test
// keeps a pointer and calls the methods below from its own thread. The
// drivers it makes render on that thread (or, untimed, on one of their
// own) into a buffer it owns.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/lib/output/OutputDriver.h"

namespace tonaro::audiolib {

struct NullOutputSettings {
  // A thread takes period after period without waiting, on the steady
  // clock (as SDL's disk driver does without its delay).
  bool untimed = false;
  // Frames the output holds in front of each period it takes (a sound
  // server's buffer): they are heard before it.
  std::size_t latencyFrames = 0;
  // Stops at once keeping what it holds, and drops it on demand, as a
  // sound server's stream does; otherwise it plays out what it took, as
  // SDL does, and is closed while nothing plays.
  bool holdsAndDrops = false;
  // Frames taken at a time.
  std::size_t periodFrames = 8192;
};

class NullOutput final : public OutputDrivers {
 public:
  explicit NullOutput(NullOutputSettings settings = {});
  ~NullOutput() override;

  // --- OutputDrivers: there is one device, index 0 ---
  const OutputClock& clock() const override;
  bool choose(int index) override;
  std::unique_ptr<OutputDriver> open(const OutputFeed& feed, bool paused) override;
  void release() override {}

  // --- the test ---
  // The hand-moved clock (timed output).
  ManualClock& handClock() { return clock_; }
  // Timed: the open output takes one period at the clock's time, unless it
  // is paused, gone or closed (true when it took one). It is heard as the
  // clock moves on.
  bool takePeriod();
  // Every later open fails (true) or succeeds again (false).
  void setCannotOpen(bool cannot) { cannotOpen_.store(cannot); }
  // The server goes away: the open output takes nothing more and says it
  // is not alive. Later opens connect anew.
  void goAway();
  // Outputs opened so far.
  int opens() const { return opens_.load(); }
  // An output is open right now (not closed nor gone).
  bool isOpen() const;
  // Periods taken so far.
  std::uint64_t periods() const { return periods_.load(); }
  // The periods taken so far that were not all silence, interleaved stereo.
  std::vector<float> sound() const;

 private:
  class Driver;
  // Notes a period taken; false when it was all silence.
  bool taking(const float* stereo, std::size_t frames);

  const NullOutputSettings settings_;
  ManualClock clock_;
  std::atomic<bool> cannotOpen_{false};
  std::atomic<int> opens_{0};
  std::atomic<std::uint64_t> periods_{0};
  mutable std::mutex mutex_;  // before a driver's own lock, never after
  Driver* live_ = nullptr;
  mutable std::mutex takenMutex_;
  std::vector<float> sound_;
};

}  // namespace tonaro::audiolib
