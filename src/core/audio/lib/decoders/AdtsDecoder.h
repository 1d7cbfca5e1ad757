#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// Raw AAC in ADTS frames (.aac), decoded by libavcodec loaded at the first
// such file. The frames are indexed at open (the length is exact and a seek
// lands on the frame); a damaged stretch is skipped up to the next run of
// good frames, and a cut last frame is left out. Any other bytes are
// refused: nullptr, and the source then stays with the caller.
std::unique_ptr<Decoder> OpenAdtsDecoder(std::unique_ptr<ByteSource>& source);

}  // namespace tonaro::audiolib
