#pragma once

#include <memory>

#include "audio/lib/Decoder.h"
#include "audio/lib/decoders/ByteSource.h"

namespace tonaro::audiolib {

// WAV and the other PCM containers through libsndfile (8-bit unsigned,
// 16/24/32-bit, float, WAVE_FORMAT_EXTENSIBLE, ADPCM), Ogg Opus, and FLAC
// when libFLAC cannot be loaded
// (decoded at 48000 Hz, the rate Opus is made at). MPEG, which this
// libsndfile also opens, is refused: that is the MPEG decoder's job, with
// its stricter probe, and so is Ogg Vorbis, the Vorbis decoder's. nullptr on refusal; the source
// then stays with the caller.
std::unique_ptr<Decoder> OpenSndfileDecoder(std::unique_ptr<ByteSource>& source);

// Bytes of the "data" chunk of a RIFF/WAVE file as far as the file holds
// them; nullopt when the bytes are no RIFF/WAVE file or have no data chunk.
std::optional<std::uint64_t> WaveDataBytes(ByteSource& source);

}  // namespace tonaro::audiolib
