#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// MPEG audio layers 1-3 through libmpg123. nullptr unless the bytes pass the
// strict frame probe and libmpg123 opens them. The length is exact, also for
// VBR files without a Xing header (the file is scanned once at open).
std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<ByteSource>& source);

}  // namespace tonaro::audiolib
