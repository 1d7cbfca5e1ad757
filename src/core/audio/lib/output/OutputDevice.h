#pragma once

// The output device: 44100 Hz stereo float, pulled from a Mixer one period
// at a time through one output driver (OutputDriver.h), which the device's
// OutputDrivers make: by default our own PulseAudio stream or SDL2
// (SystemOutputs.h), in tests the null output.
//
// An output that plays out what it holds (SDL, whose audio thread keeps
// running while paused, playing silence) is closed while it has nothing to
// play (suspend) and opened again with the same choice when something
// plays (resume); one that can hold and drop (a sound server's stream) is
// held instead. Every method may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "audio/AudioLibrary.h"
#include "audio/lib/Mixer.h"
#include "audio/lib/output/DeviceClock.h"
#include "audio/lib/output/OutputDriver.h"
#include "audio/lib/pipeline/CallbackBarrier.h"
#include "audio/lib/pipeline/HeardTracker.h"

namespace tonaro::audiolib {

class OutputDevice final : public CallbackBarrier {
 public:
  static constexpr int kRate = outputformat::Rate;
  // A power of two, ~186 ms. A sound server wakes for every period it is
  // handed: at 2048 frames PulseAudio spent 1.3 % of a core on us, at 8192
  // 0.3 %. SDL cannot flush what the server holds, so through SDL a pause
  // or seek is heard up to one period late; our own server stream corks and
  // flushes. Positions and levels follow what is heard.
  static constexpr std::size_t kPeriodFrames = 8192;
  // What our own server stream asks the server to hold, sink included.
  static constexpr std::size_t kServerBufferFrames = 3 * kPeriodFrames;
  // The levels of what is heard are looked up that far back, and a meter's
  // window more.
  static_assert(HeardTracker::kBlocks * HeardTracker::kBlockFrames >=
                    kServerBufferFrames + kPeriodFrames,
                "the level history must reach back over all the server holds");

  OutputDevice(Mixer& mixer, std::unique_ptr<OutputDrivers> drivers);
  ~OutputDevice() override;
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

  // Opens device `index` of the drivers' list, or the default one for -1.
  // Paused.
  bool open(int index);
  // Opened and not closed: suspended counts as open.
  bool isOpen() const;
  // The output plays right now (open, not suspended nor held).
  bool isActive() const;
  // Plays right now through an output that holds and drops (our own
  // sound-server stream, also while it waits for its server).
  bool isServerStream() const;
  // Runs (plays) or pauses; remembered across a suspend.
  void start();
  void stop();
  void close();
  // The player's volume (an amplitude): applied by the output where it can
  // (a sound server's stream, heard at once), else by the mixer.
  void setGain(float gain);

  // Suspends the output when `idle()` holds, checked under the same lock
  // as resume(): something made to play before resume() is never cut off.
  // True when the output is suspended afterwards.
  bool suspendIf(const std::function<bool()>& idle);
  // Makes the suspended or held output play again (opening a new driver
  // when the one it had is no longer alive); true when it is active. A
  // sound server's stream waiting for its server counts as active.
  bool resume();
  // Runs `action` with the callback held, then holds the output until
  // resume(): a server stream stops at once and keeps what it holds. SDL
  // plays on (silence, once the mixer has nothing).
  void hold(const std::function<void()>& action);
  // Runs `action` with the callback held, then drops what the server holds,
  // so that what plays next is heard at once; the mixer's channels count
  // nothing dropped as heard; `thenHold` holds the output as hold() does.
  // True when something could be dropped (only a server stream can).
  bool flush(const std::function<void()>& action, bool thenHold = false);
  // Runs `action` with the callback held, then drops what the server holds
  // unless the output is held (a pause keeps it for the resume): for a sound
  // that starts while nothing else plays, so that it is not heard behind
  // queued silence.
  void flushUnlessHeld(const std::function<void()>& action);
  // Barriers that flush (for Channel::seek and Mixer::remove), and then
  // hold the output.
  CallbackBarrier& flushing() { return flushing_; }
  CallbackBarrier& flushingAndHolding() { return flushingAndHolding_; }

  void runExclusive(const std::function<void()>& action) override;

  // The clock of the device timing: it stands while the output is held.
  std::int64_t clockNs() const { return clock_.now(); }
  // Nothing is heard now: the output is held, or waits for its server.
  bool silent() const { return clock_.standing(); }

 private:
  class Flushing final : public CallbackBarrier {
   public:
    Flushing(OutputDevice& device, bool hold) : device_(device), hold_(hold) {}
    void runExclusive(const std::function<void()>& action) override {
      device_.flush(action, hold_);
    }

   private:
    OutputDevice& device_;
    const bool hold_;
  };

  // Opens a driver, playing unless stopped or held. With mutex_ held.
  bool openOutput();
  // Hands gain_ to the driver, or to the mixer. With mutex_ held.
  void routeGainLocked();
  // A live driver that holds and drops. With mutex_ held.
  bool serverLive() const;

  Mixer& mixer_;
  const std::unique_ptr<OutputDrivers> drivers_;
  DeviceClock clock_;
  Flushing flushing_{*this, false};
  Flushing flushingAndHolding_{*this, true};
  mutable std::mutex mutex_;
  std::unique_ptr<OutputDriver> driver_;  // none while suspended
  bool open_ = false;
  bool running_ = false;
  bool held_ = false;  // an output that holds stays paused until resume()
  float gain_ = 1.0f;
};

}  // namespace tonaro::audiolib
