#include "audio/lib/output/SystemOutputs.h"

#include <cstdlib>

#include "audio/lib/output/OutputDevice.h"
#include "audio/lib/output/PulseStream.h"
#include "audio/lib/output/SdlOutput.h"

namespace tonaro::audiolib {

bool SystemOutputs::choose(int index) {
  release();
  // A driver chosen for SDL (tests and headless runs choose "dummy") keeps
  // every device on SDL.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  tryServer_ = index < 0 && (driver == nullptr || *driver == '\0');
  if (index < 0) {
    return true;
  }
  if (startSdl()) {
    name_ = SdlOutput::DeviceName(index);
  }
  if (!name_) {
    release();
    return false;
  }
  return true;
}

bool SystemOutputs::startSdl() {
  if (!sdlUp_) {
    sdlUp_ = SdlOutput::StartSubsystem();
  }
  return sdlUp_;
}

std::unique_ptr<OutputDriver> SystemOutputs::open(const OutputFeed& feed, bool paused) {
  if (tryServer_) {
    auto stream = std::make_unique<PulseStream>(
        feed, OutputDevice::kPeriodFrames, OutputDevice::kServerBufferFrames, OutputDevice::kRate);
    // A server that took the connection and has not answered within a
    // frame is waited for by the stream itself, not by the caller: SDL
    // would wait on that same server much longer (its own pulse driver,
    // then ALSA's pulse plugin).
    if (stream->open(paused) != PulseStream::Opened::NoServer) {
      return stream;
    }
  }
  if (!startSdl()) {
    return nullptr;
  }
  return SdlOutput::Open(feed, name_, paused, OutputDevice::kPeriodFrames, OutputDevice::kRate);
}

void SystemOutputs::release() {
  name_.reset();
  if (sdlUp_) {
    SdlOutput::StopSubsystem();
    sdlUp_ = false;
  }
}

}  // namespace tonaro::audiolib
