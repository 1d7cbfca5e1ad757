#pragma once

// The one way in to the real audio library (SDL2 output, libmpg123,
// libvorbisfile, libsndfile, libopenmpt, libsoxr, libcurl).

#include <memory>

#include "audio/AudioLibrary.h"

namespace tonaro {

std::unique_ptr<AudioLibrary> CreateAudioLibrary();

}  // namespace tonaro
