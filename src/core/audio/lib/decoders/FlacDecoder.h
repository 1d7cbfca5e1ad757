#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// FLAC, native and in Ogg (what `.oga` files of FLAC hold), through libFLAC:
// it plays on past damaged frames, where libsndfile's FLAC reader stops, and
// reads FLAC in Ogg, which this libsndfile cannot. Any other bytes are
// refused; nullptr on refusal, and the source then stays with the caller
// (without libFLAC, native FLAC still opens through libsndfile).
std::unique_ptr<Decoder> OpenFlacDecoder(std::unique_ptr<ByteSource>& source);

}  // namespace tonaro::audiolib
