#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// Ogg Vorbis through libvorbisfile. nullptr when the bytes are not Ogg
// Vorbis; the source then stays with the caller.
std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource>& source);

}  // namespace tonaro::audiolib
