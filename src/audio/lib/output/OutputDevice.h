#pragma once

// The SDL2 output device: 44100 Hz stereo float, a short device buffer; it
// pulls audio from a Mixer on SDL's audio thread. SDL_AUDIODRIVER chooses
// the driver (dummy and disk work without a sound card).

#include <cstddef>
#include <cstdint>

#include "audio/lib/Mixer.h"
#include "audio/lib/pipeline/CallbackBarrier.h"

namespace tonaro::audiolib {

class OutputDevice final : public CallbackBarrier {
 public:
  static constexpr int kRate = 44100;
  static constexpr std::size_t kPeriodFrames = 2048;  // a power of two, ~46 ms

  explicit OutputDevice(Mixer& mixer) : mixer_(mixer) {}
  ~OutputDevice() override;
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

  // Opens device `index` of SDL's list, or the default one for -1. Paused.
  bool open(int index);
  bool isOpen() const { return device_ != 0; }
  void start();
  void stop();
  void close();

  void runExclusive(const std::function<void()>& action) override;

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  Mixer& mixer_;
  std::uint32_t device_ = 0;
  bool subsystemUp_ = false;
};

// Monotonic time in nanoseconds, the clock of the device timing.
std::int64_t MonotonicNs();

}  // namespace tonaro::audiolib
