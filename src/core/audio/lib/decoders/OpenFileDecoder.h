#pragma once

// Chooses the decoder of a local source by its content, never its name.

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// A stream: MPEG (strictly probed), then Ogg Vorbis, FLAC, AAC in MP4 or
// ADTS, then libsndfile.
std::unique_ptr<Decoder> OpenStreamDecoder(std::unique_ptr<ByteSource> source);

// A tracker module, and only when the bytes are no stream.
std::unique_ptr<Decoder> OpenModuleSourceDecoder(std::unique_ptr<ByteSource> source);

}  // namespace tonaro::audiolib
