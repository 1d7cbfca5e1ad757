#pragma once

// An SDL2 audio device as an output driver: SDL's audio thread calls back
// for a period at a time. SDL cannot drop what it has handed to the
// hardware or a server, so a pause or seek is heard up to a period late.
// SDL_AUDIODRIVER chooses SDL's driver (dummy and disk work without a
// sound card).

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "audio/lib/output/OutputDriver.h"

namespace tonaro::audiolib {

class SdlOutput final : public OutputDriver {
 public:
  // SDL's audio subsystem, which must be up while a device is open and to
  // name devices. Counted by SDL: each successful Start needs a Stop.
  static bool StartSubsystem();
  static void StopSubsystem();
  // Device `index` of SDL's list of outputs; none when there is no such one.
  static std::optional<std::string> DeviceName(int index);

  // Opens device `name` (the default one when none), paused or not, taking
  // `periodFrames` at a time. Null when SDL cannot open it.
  static std::unique_ptr<SdlOutput> Open(const OutputFeed& feed,
                                         const std::optional<std::string>& name, bool paused,
                                         std::size_t periodFrames, int rate);
  ~SdlOutput() override;

  bool holdsAndDrops() const override { return false; }
  bool alive() const override { return true; }
  void exclusive(const std::function<void()>& action) override;
  void pauseLocked(bool paused) override;
  void dropLocked() override {}

 private:
  explicit SdlOutput(const OutputFeed& feed) : feed_(feed) {}
  // SDL's audio thread: what throws there is heard as silence.
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  OutputFeed feed_;
  SDL_AudioDeviceID device_ = 0;
  std::atomic<bool> toldFailure_{false};  // the callback's failure is reported once
};

}  // namespace tonaro::audiolib
