#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// AAC or ALAC in an MP4 file (.m4a, .m4b, .mp4), demuxed by libavformat
// reading through the source (so the file's name never reaches FFmpeg) and
// decoded by libavcodec, both loaded at the first such file. The first audio
// track plays; anything else is refused: nullptr, and the source then stays
// with the caller.
std::unique_ptr<Decoder> OpenMp4Decoder(std::unique_ptr<ByteSource>& source);

}  // namespace tonaro::audiolib
