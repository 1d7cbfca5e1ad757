#pragma once

// Which decoder a network stream needs: from its Content-Type when that
// names one, otherwise from its first bytes.

#include <string_view>

namespace tonaro::audiolib {

enum class StreamCodec {
  Unknown,     // the type says nothing: look at the bytes
  Mpeg,        // MPEG audio layers 1-3
  Vorbis,      // Ogg Vorbis (from a type: Ogg, whose first page says which codec)
  Opus,        // Ogg Opus
  Flac,        // FLAC in Ogg
  Aac,         // AAC or HE-AAC in ADTS frames
  NativeFlac,  // FLAC without a container ("fLaC")
  Refused,     // something we cannot play (a web page, another codec)
};

// `contentType` lower case without parameters, as ParseStreamInfo gives it.
StreamCodec CodecFromContentType(std::string_view contentType);

// Looks at the first bytes of a stream: native FLAC's marker, an Ogg page (Opus or FLAC by its
// first packet, any other Ogg for the Vorbis decoder), an ID3v2 tag, or MPEG frames
// of one stream that follow each other (read with the local-file probe's
// frame parser), or ADTS frames that follow each other. Gives Unknown when
// the bytes match nothing.
StreamCodec SniffCodec(std::string_view firstBytes);

}  // namespace tonaro::audiolib
