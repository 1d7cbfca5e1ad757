#include "audio/lib/output/OutputDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "audio/lib/output/PulseStream.h"

namespace tonaro::audiolib {

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

OutputDevice::OutputDevice(Mixer& mixer) : mixer_(mixer) {}

OutputDevice::~OutputDevice() { close(); }

bool OutputDevice::open(int index) {
  std::lock_guard lock(mutex_);
  if (open_) {
    return false;
  }
  name_.reset();
  running_ = false;
  held_ = false;
  // A driver chosen for SDL (tests and headless runs choose "dummy") keeps
  // every device on SDL.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  tryServer_ = index < 0 && (driver == nullptr || *driver == '\0');
  if (index >= 0) {
    if (!openSdlSubsystem()) {
      return false;
    }
    SDL_GetNumAudioDevices(0);  // names come from this enumeration
    const char* name = SDL_GetAudioDeviceName(index, 0);
    if (name != nullptr) {
      name_ = name;
    }
  }
  if ((index >= 0 && !name_) || !openOutput()) {
    if (subsystemUp_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystemUp_ = false;
    }
    return false;
  }
  open_ = true;
  return true;
}

bool OutputDevice::openSdlSubsystem() {
  if (subsystemUp_) {
    return true;
  }
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into
  // events that nobody reads: the program could no longer be ended by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  subsystemUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return subsystemUp_;
}

bool OutputDevice::openOutput() {
  if (tryServer_) {
    auto stream =
        std::make_unique<PulseStream>(mixer_, clock_, kPeriodFrames, kServerBufferFrames, kRate);
    switch (stream->open(!running_ || held_)) {
      case PulseStream::Opened::Yes:
        pulse_ = std::move(stream);
        return true;
      case PulseStream::Opened::NoAnswer:
        // SDL would wait on the same server much longer (its own pulse
        // driver, then ALSA's pulse plugin): no output this time.
        return false;
      case PulseStream::Opened::NoServer:
        break;
    }
  }
  return openSdlSubsystem() && openDevice();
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
  if (device_ != 0 && running_) {
    SDL_PauseAudioDevice(device_, 0);
  }
  return device_ != 0;
}

void OutputDevice::closeDevice() {
  pulse_.reset();  // waits for a running callback
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
  }
}

bool OutputDevice::serverLive() const { return pulse_ != nullptr && pulse_->alive(); }

bool OutputDevice::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool OutputDevice::isActive() const {
  std::lock_guard lock(mutex_);
  return device_ != 0 || (serverLive() && !held_);
}

bool OutputDevice::isServerStream() const {
  std::lock_guard lock(mutex_);
  return serverLive();
}

void OutputDevice::start() {
  std::lock_guard lock(mutex_);
  running_ = true;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 0);
  }
  if (serverLive()) {
    pulse_->exclusive([&] { pulse_->corkLocked(held_); });
  }
}

void OutputDevice::stop() {
  std::lock_guard lock(mutex_);
  running_ = false;
  if (device_ != 0) {
    SDL_PauseAudioDevice(device_, 1);
  }
  if (serverLive()) {
    pulse_->exclusive([&] { pulse_->corkLocked(true); });
  }
}

void OutputDevice::close() {
  std::lock_guard lock(mutex_);
  closeDevice();
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  open_ = false;
  running_ = false;
  held_ = false;
}

bool OutputDevice::suspendIf(const std::function<bool()>& idle) {
  std::lock_guard lock(mutex_);
  if (pulse_ != nullptr && !pulse_->alive()) {
    pulse_.reset();  // the server went away: resume() connects again
    return device_ == 0;
  }
  if (pulse_ != nullptr) {
    // Corked, the stream costs the server nothing. All it holds is heard
    // or silence (a pause holds it before this): dropped, the next sound
    // starts at once.
    if (!held_ && idle()) {
      held_ = true;
      pulse_->exclusive([&] {
        pulse_->corkLocked(true);
        pulse_->flushLocked();
      });
    }
    return held_;
  }
  if (device_ != 0 && idle()) {
    closeDevice();
  }
  return device_ == 0;
}

bool OutputDevice::resume() {
  std::lock_guard lock(mutex_);
  if (!open_) {
    return false;
  }
  held_ = false;
  if (device_ != 0) {
    return true;
  }
  if (serverLive()) {
    pulse_->exclusive([&] { pulse_->corkLocked(!running_); });
    return true;
  }
  pulse_.reset();
  return openOutput();
}

void OutputDevice::hold(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (!serverLive()) {
    action();
    return;
  }
  held_ = true;
  pulse_->exclusive([&] {
    action();
    pulse_->corkLocked(true);
  });
}

bool OutputDevice::flush(const std::function<void()>& action, bool thenHold) {
  std::lock_guard lock(mutex_);
  if (!serverLive()) {
    if (device_ != 0) {
      SDL_LockAudioDevice(device_);
      action();
      SDL_UnlockAudioDevice(device_);
    } else if (pulse_ != nullptr) {
      pulse_->exclusive(action);
    } else {
      action();
    }
    return false;
  }
  held_ = held_ || thenHold;
  pulse_->exclusive([&] {
    action();
    if (thenHold) {
      pulse_->corkLocked(true);
    }
    pulse_->flushLocked();
  });
  return true;
}

void OutputDevice::flushUnlessHeld(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (!serverLive()) {
    action();
    return;
  }
  pulse_->exclusive([&] {
    action();
    if (!held_) {
      pulse_->flushLocked();
    }
  });
}

void OutputDevice::runExclusive(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (pulse_ != nullptr) {
    pulse_->exclusive(action);
  } else if (device_ != 0) {
    SDL_LockAudioDevice(device_);
    action();
    SDL_UnlockAudioDevice(device_);
  } else {
    action();
  }
}

void OutputDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<OutputDevice*>(self);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  device->mixer_.render(reinterpret_cast<float*>(stream), frames, device->clock_.now());
}

}  // namespace tonaro::audiolib
