#pragma once

// The outputs of the system: the default device plays through a stream of
// our own on a PulseAudio server when one answers (and SDL_AUDIODRIVER does
// not choose a driver); everything else goes through SDL2.

#include <optional>
#include <string>

#include "audio/lib/output/OutputDriver.h"

namespace tonaro::audiolib {

class SystemOutputs final : public OutputDrivers {
 public:
  ~SystemOutputs() override { release(); }

  bool choose(int index) override;
  std::unique_ptr<OutputDriver> open(const OutputFeed& feed, bool paused) override;
  void release() override;

 private:
  bool startSdl();

  bool tryServer_ = false;           // the default device, no driver chosen
  std::optional<std::string> name_;  // none: the default device
  bool sdlUp_ = false;
};

}  // namespace tonaro::audiolib
