/*
 * Drives one SDL audio device for OutputDevice. open() brings up SDL's audio subsystem and a
 * device; suspendIf() and resume() close and reopen only the device while the subsystem stays up;
 * close() ends both. Every public method holds mutex_, and `running_` outlives a suspend so a
 * device reopened by resume() is unpaused when play was asked for. SDL's audio thread calls
 * Callback(), which renders from the mixer straight into SDL's buffer.
 */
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
  std::lock_guard lock(mutex_);
  // A second open() without close() fails and leaves the open device as it is.
  if (subsystemUp_) {
    return false;
  }
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into
  // events that nobody reads: the program could no longer be ended by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  subsystemUp_ = true;
  name_.reset();
  running_ = false;
  if (index >= 0) {
    SDL_GetNumAudioDevices(0);  // names come from this enumeration
    const char* name = SDL_GetAudioDeviceName(index, 0);
    if (name != nullptr) {
      name_ = name;
    }
  }
  // A given index that SDL cannot name fails instead of falling back to the default device; on any
  // failure the subsystem is shut again so isOpen() stays false.
  if ((index >= 0 && !name_) || !openDevice()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
    return false;
  }
  return true;
}

bool OutputDevice::openDevice() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(kPeriodFrames);
  want.callback = &OutputDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(name_ ? name_->c_str() : nullptr, 0, &want, &have, 0);
  // `running_` is false after open(), so a fresh device stays paused; after resume() it carries
  // the last start() or stop().
  if (device_ != 0 && running_) {
    SDL_PauseAudioDevice(device_, 0);
  }
  return device_ != 0;
}

void OutputDevice::closeDevice() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
}

bool OutputDevice::isOpen() const {
  std::lock_guard lock(mutex_);
  return subsystemUp_;
}

bool OutputDevice::isActive() const {
  std::lock_guard lock(mutex_);
  return device_ != 0;
}

void OutputDevice::start() {
  std::lock_guard lock(mutex_);
  running_ = true;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 0);
  }
}

void OutputDevice::stop() {
  std::lock_guard lock(mutex_);
  running_ = false;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 1);
  }
}

void OutputDevice::close() {
  std::lock_guard lock(mutex_);
  closeDevice();
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  running_ = false;
}

bool OutputDevice::suspendIf(const std::function<bool()>& idle) {
  std::lock_guard lock(mutex_);
  if (device_ != 0 && idle()) {
    // Checking `idle()` and closing under the same lock as resume() means nothing started between
    // the two can be cut off.
    closeDevice();
  }
  return device_ == 0;
}

bool OutputDevice::resume() {
  std::lock_guard lock(mutex_);
  if (device_ != 0) {
    return true;
  }
  return subsystemUp_ && openDevice();
}

void OutputDevice::runExclusive(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (device_ == 0) {
    action();
    return;
  }
  // With no device open no callback can run, so `mutex_` alone suffices above; otherwise SDL's
  // device lock holds the callback off while `action` runs.
  SDL_LockAudioDevice(device_);
  action();
  SDL_UnlockAudioDevice(device_);
}

void OutputDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<OutputDevice*>(self);
  // Stereo float frames are 8 bytes, so a 65536-byte buffer is 8192 frames, one kPeriodFrames
  // period.
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  device->mixer_.render(reinterpret_cast<float*>(stream), frames, MonotonicNs());
}

}  // namespace tonaro::audiolib
