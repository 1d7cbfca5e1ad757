#pragma once

// Tells the codecs carried in Ogg apart by the first packet of the first
// page, so that each Ogg file goes to the decoder that reads its codec and a
// file of a codec nobody reads goes to none. The one Ogg page parser of the
// library: local files and network streams are both told apart with it.

#include <cstddef>
#include <cstdint>

namespace tonaro::audiolib {

enum class OggCodec {
  NotOgg,   // no Ogg page at the start
  Vorbis,   // "\x01vorbis"
  Opus,     // "OpusHead"
  Flac,     // "\x7F" "FLAC" (FLAC in Ogg)
  Unknown,  // an Ogg page of something else (Speex, Theora, ...), or cut short
};

// Looks at the first page of `data`; reads nothing past `size`.
OggCodec ProbeOggCodec(const std::uint8_t* data, std::size_t size);

}  // namespace tonaro::audiolib
