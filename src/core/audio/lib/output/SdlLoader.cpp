// SDL2 is loaded when the output device opens, not with the program: it
// brings the sound servers' client libraries and those of every video
// system it supports, which the window does not need. Without it the
// device cannot be opened (Init fails as when no device exists).

#include <SDL.h>

#include <iterator>

#include "audio/lib/LoadedLibraries.h"

namespace {

// The functions the output device calls; the forwarders below index this.
enum SdlFunction {
  kSetHint,
  kInitSubSystem,
  kQuitSubSystem,
  kGetNumAudioDevices,
  kGetAudioDeviceName,
  kOpenAudioDevice,
  kCloseAudioDevice,
  kPauseAudioDevice,
  kLockAudioDevice,
  kUnlockAudioDevice,
  kSdlFunctions
};
constexpr const char* kSymbols[kSdlFunctions] = {"SDL_SetHint",
                                                 "SDL_InitSubSystem",
                                                 "SDL_QuitSubSystem",
                                                 "SDL_GetNumAudioDevices",
                                                 "SDL_GetAudioDeviceName",
                                                 "SDL_OpenAudioDevice",
                                                 "SDL_CloseAudioDevice",
                                                 "SDL_PauseAudioDevice",
                                                 "SDL_LockAudioDevice",
                                                 "SDL_UnlockAudioDevice"};

#if defined(_WIN32)
const char* const kNames[] = {"SDL2.dll"};
#else
const char* const kNames[] = {"libSDL2-2.0.so.0"};
#endif

}  // namespace

namespace tonaro::audiolib {

platform::LazyLibrary& SdlLibrary() {
  static platform::LazyLibrary library({std::begin(kNames), std::end(kNames)}, kSymbols,
                                       kSdlFunctions, "no sound can be played");
  return library;
}

}  // namespace tonaro::audiolib

namespace {

template <typename F>
F Real(SdlFunction function) {
  return tonaro::audiolib::SdlLibrary().Function<F>(function);
}

}  // namespace

// The forwarders. Each loads SDL2 at its first use. Without a device (no
// Init succeeded) the device functions are not called; those returning
// nothing then do nothing.
extern "C" {

SDL_bool SDL_SetHint(const char* name, const char* value) {
  const auto real = Real<decltype(&::SDL_SetHint)>(kSetHint);
  return real != nullptr ? real(name, value) : SDL_FALSE;
}

int SDL_InitSubSystem(Uint32 flags) {
  const auto real = Real<decltype(&::SDL_InitSubSystem)>(kInitSubSystem);
  return real != nullptr ? real(flags) : -1;
}

void SDL_QuitSubSystem(Uint32 flags) {
  if (const auto real = Real<decltype(&::SDL_QuitSubSystem)>(kQuitSubSystem)) real(flags);
}

int SDL_GetNumAudioDevices(int iscapture) {
  const auto real = Real<decltype(&::SDL_GetNumAudioDevices)>(kGetNumAudioDevices);
  return real != nullptr ? real(iscapture) : -1;
}

const char* SDL_GetAudioDeviceName(int index, int iscapture) {
  const auto real = Real<decltype(&::SDL_GetAudioDeviceName)>(kGetAudioDeviceName);
  return real != nullptr ? real(index, iscapture) : nullptr;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes) {
  const auto real = Real<decltype(&::SDL_OpenAudioDevice)>(kOpenAudioDevice);
  return real != nullptr ? real(device, iscapture, desired, obtained, allowed_changes) : 0;
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  if (const auto real = Real<decltype(&::SDL_CloseAudioDevice)>(kCloseAudioDevice)) real(dev);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
  if (const auto real = Real<decltype(&::SDL_PauseAudioDevice)>(kPauseAudioDevice)) {
    real(dev, pause_on);
  }
}

void SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  if (const auto real = Real<decltype(&::SDL_LockAudioDevice)>(kLockAudioDevice)) real(dev);
}

void SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
  if (const auto real = Real<decltype(&::SDL_UnlockAudioDevice)>(kUnlockAudioDevice)) real(dev);
}

}  // extern "C"
