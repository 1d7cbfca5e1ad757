#include "audio/lib/output/OutputDevice.h"

#include <SDL.h>

#include <chrono>

namespace tonaro::audiolib {

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

OutputDevice::~OutputDevice() { close(); }

bool OutputDevice::open(int index) {
  if (device_ != 0) {
    return false;
  }
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into
  // events that nobody reads: the program could no longer be ended by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  subsystemUp_ = true;
  const char* name = nullptr;
  if (index >= 0) {
    SDL_GetNumAudioDevices(0);  // names come from this enumeration
    name = SDL_GetAudioDeviceName(index, 0);
    if (name == nullptr) {
      close();
      return false;
    }
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(kPeriodFrames);
  want.callback = &OutputDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (device_ == 0) {
    close();
    return false;
  }
  return true;
}

void OutputDevice::start() {
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 0);
  }
}

void OutputDevice::stop() {
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 1);
  }
}

void OutputDevice::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
}

void OutputDevice::runExclusive(const std::function<void()>& action) {
  if (device_ == 0) {
    action();
    return;
  }
  SDL_LockAudioDevice(device_);
  action();
  SDL_UnlockAudioDevice(device_);
}

void OutputDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<OutputDevice*>(self);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  device->mixer_.render(reinterpret_cast<float*>(stream), frames, MonotonicNs());
}

}  // namespace tonaro::audiolib
