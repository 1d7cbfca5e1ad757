#pragma once

// The libraries the audio library loads at their first use instead of with
// the program (see platform/LazyLibrary.h): SDL2 when the output device
// opens, libpulse with it (the sound server's own stream), libsndfile at the
// first WAV, libopenmpt at the first module, libcurl at the first network
// stream. Each one's unit defines the few functions of it that we call as
// forwarders into the loaded library, so the calling code is written as if
// it were linked (libpulse's hands out a table of them, PulseLoader.h).
// While a library cannot be loaded its forwarders fail as the library itself
// fails (SDL_Init's -1, a null SNDFILE, a null module, CURLE_FAILED_INIT,
// ...), and without libpulse the device opens through SDL: only what needs
// it fails, cleanly, and everything else works as ever.

#include "platform/LazyLibrary.h"

namespace tonaro::audiolib {

platform::LazyLibrary& SdlLibrary();
platform::LazyLibrary& PulseLibrary();
platform::LazyLibrary& SndfileLibrary();
platform::LazyLibrary& OpenmptLibrary();
platform::LazyLibrary& CurlLibrary();

}  // namespace tonaro::audiolib
