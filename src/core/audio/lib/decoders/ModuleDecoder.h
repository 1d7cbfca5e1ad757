#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// Tracker modules (MOD, S3M, IT, XM, MTM, UMX, MO3, ...) through libopenmpt:
// probed by header, then loaded whole from memory (at most kMaxModuleBytes),
// played once, rendered directly as 44100 Hz stereo. nullptr on refusal.
std::unique_ptr<Decoder> OpenModuleDecoder(ByteSource& source);

}  // namespace tonaro::audiolib
