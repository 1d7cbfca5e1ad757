#include "audio/lib/output/SdlOutput.h"

#include <cstring>

#include "audio/lib/Boundary.h"

namespace tonaro::audiolib {

bool SdlOutput::StartSubsystem() {
  // SDL would otherwise take over SIGINT and SIGTERM and turn them into
  // events that nobody reads: the program could no longer be ended by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void SdlOutput::StopSubsystem() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

std::optional<std::string> SdlOutput::DeviceName(int index) {
  SDL_GetNumAudioDevices(0);  // names come from this enumeration
  const char* name = SDL_GetAudioDeviceName(index, 0);
  if (name == nullptr) {
    return std::nullopt;
  }
  return std::string(name);
}

std::unique_ptr<SdlOutput> SdlOutput::Open(const OutputFeed& feed,
                                           const std::optional<std::string>& name, bool paused,
                                           std::size_t periodFrames, int rate) {
  std::unique_ptr<SdlOutput> output(new SdlOutput(feed));
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(periodFrames);
  want.callback = &SdlOutput::Callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  output->device_ = SDL_OpenAudioDevice(name ? name->c_str() : nullptr, 0, &want, &have, 0);
  if (output->device_ == 0) {
    return nullptr;
  }
  if (!paused) {
    SDL_PauseAudioDevice(output->device_, 0);
  }
  return output;
}

SdlOutput::~SdlOutput() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback
  }
}

void SdlOutput::exclusive(const std::function<void()>& action) {
  SDL_LockAudioDevice(device_);
  action();
  SDL_UnlockAudioDevice(device_);
}

void SdlOutput::pauseLocked(bool paused) {
  // SDL's device lock is recursive: pausing takes it again.
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* output = static_cast<SdlOutput*>(self);
  const std::size_t frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  if (!GuardRepeatedBoundary("sound output", output->toldFailure_, [&] {
        output->feed_.mixer.render(reinterpret_cast<float*>(stream), frames,
                                   output->feed_.clock.now());
      })) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
  }
}

}  // namespace tonaro::audiolib
