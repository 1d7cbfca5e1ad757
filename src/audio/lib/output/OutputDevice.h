#pragma once

// The SDL2 output device: 44100 Hz stereo float; it pulls audio from a Mixer
// on SDL's audio thread, one period at a time. SDL_AUDIODRIVER chooses
// the driver (dummy and disk work without a sound card).
//
// SDL's audio thread keeps running while a device is paused (it plays
// silence), so a device that has nothing to play is closed (suspend) and
// opened again with the same choice when something plays (resume). Every
// method may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "audio/lib/Mixer.h"
#include "audio/lib/pipeline/CallbackBarrier.h"

namespace tonaro::audiolib {

class OutputDevice final : public CallbackBarrier {
 public:
  static constexpr int kRate = 44100;
  // A power of two, ~186 ms. A sound server wakes for every period it is
  // handed: at 2048 frames PulseAudio spent 1.3 % of a core on us, at 8192
  // 0.3 %. SDL cannot flush what the server holds, so a pause or seek is
  // heard up to one period late; positions and levels follow what is heard.
  static constexpr std::size_t kPeriodFrames = 8192;

  explicit OutputDevice(Mixer& mixer) : mixer_(mixer) {}
  ~OutputDevice() override;
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

  // Opens device `index` of SDL's list, or the default one for -1. Paused.
  bool open(int index);
  // Opened and not closed: suspended counts as open.
  bool isOpen() const;
  // The SDL device is open right now (not suspended).
  bool isActive() const;
  // Runs (plays) or pauses; remembered across a suspend.
  void start();
  void stop();
  void close();

  // Closes the SDL device when `idle()` holds, checked under the same lock
  // as resume(): something made to play before resume() is never cut off.
  // True when the device is suspended afterwards.
  bool suspendIf(const std::function<bool()>& idle);
  // Opens the suspended device again; true when it is active.
  bool resume();

  void runExclusive(const std::function<void()>& action) override;

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  bool openDevice();
  void closeDevice();

  Mixer& mixer_;
  mutable std::mutex mutex_;
  std::uint32_t device_ = 0;
  bool subsystemUp_ = false;
  bool running_ = false;
  std::optional<std::string> name_;  // none: the default device
};

// Monotonic time in nanoseconds, the clock of the device timing.
std::int64_t MonotonicNs();

}  // namespace tonaro::audiolib
