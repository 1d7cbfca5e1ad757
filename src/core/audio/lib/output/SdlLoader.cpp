// SDL2 is loaded when the output device opens, not with the program: it
// brings the sound servers' client libraries and those of every video
// system it supports, which the window does not need. Without it the
// device cannot be opened (Init fails as when no device exists).

#include <SDL.h>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the output device calls. Without a device (no Init
// succeeded) the device functions are not called; those returning nothing
// then do nothing.
#define TONARO_SDL_FUNCTIONS(FORWARD, TABLE)                                                     \
  FORWARD(SDL_, SetHint, SDL_bool, (const char* name, const char* value), (name, value),         \
          SDL_FALSE)                                                                             \
  FORWARD(SDL_, InitSubSystem, int, (Uint32 flags), (flags), -1)                                 \
  FORWARD(SDL_, QuitSubSystem, void, (Uint32 flags), (flags), void())                            \
  FORWARD(SDL_, GetNumAudioDevices, int, (int iscapture), (iscapture), -1)                       \
  FORWARD(SDL_, GetAudioDeviceName, const char*, (int index, int iscapture), (index, iscapture), \
          nullptr)                                                                               \
  FORWARD(SDL_, OpenAudioDevice, SDL_AudioDeviceID,                                              \
          (const char* device, int iscapture, const SDL_AudioSpec* desired,                      \
           SDL_AudioSpec* obtained, int allowed_changes),                                        \
          (device, iscapture, desired, obtained, allowed_changes), 0)                            \
  FORWARD(SDL_, CloseAudioDevice, void, (SDL_AudioDeviceID dev), (dev), void())                  \
  FORWARD(SDL_, PauseAudioDevice, void, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on),  \
          void())                                                                                \
  FORWARD(SDL_, LockAudioDevice, void, (SDL_AudioDeviceID dev), (dev), void())                   \
  FORWARD(SDL_, UnlockAudioDevice, void, (SDL_AudioDeviceID dev), (dev), void())

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(SdlApi, TONARO_SDL_FUNCTIONS);

platform::LazyTable<SdlApi>& Sdl() {
  static platform::LazyTable<SdlApi> library(SdlLibraryNames(), "no sound can be played");
  return library;
}

}  // namespace

platform::LazyLibrary& SdlLibrary() { return Sdl(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_SDL_FUNCTIONS, tonaro::audiolib::Sdl())
