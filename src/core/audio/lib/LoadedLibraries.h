#pragma once

// The libraries the audio library loads at their first use instead of with
// the program (see platform/LazyLibrary.h): SDL2 when the output device
// opens, libpulse with it (the sound server's own stream), libsndfile at the
// first WAV, libopenmpt at the first module, libcurl at the first network
// stream, libopusfile at the first Ogg Opus stream, libFLAC at the first
// FLAC file. Each one's unit lists the few functions of it that we call; SDL2,
// libsndfile, libopenmpt and libcurl are called by their own names through
// forwarders, so the calling code is written as if they were linked, and
// libpulse through its table (PulseLoader.h). While a library cannot be
// loaded its forwarders fail as the library itself fails (SDL_Init's -1, a
// null SNDFILE, a null module, CURLE_FAILED_INIT, ...), and without libpulse
// the device opens through SDL: only what needs it fails, cleanly, and
// everything else works as ever. The names each is known by are in
// LibraryNames.h.

#include "platform/LazyLibrary.h"

namespace tonaro::audiolib {

// Each library's load, its answer and its test hook.
platform::LazyLibrary& SdlLibrary();
platform::LazyLibrary& PulseLibrary();
platform::LazyLibrary& SndfileLibrary();
platform::LazyLibrary& OpenmptLibrary();
platform::LazyLibrary& CurlLibrary();
platform::LazyLibrary& OpusfileLibrary();
platform::LazyLibrary& FlacLibrary();
// FFmpeg's, at the first AAC file or station (libavformat for MP4 only).
platform::LazyLibrary& AvutilLibrary();
platform::LazyLibrary& AvcodecLibrary();
platform::LazyLibrary& AvformatLibrary();

}  // namespace tonaro::audiolib
