#pragma once

// Decoding loops for network streams. Each pulls bytes from a ByteStream
// (which may wait for the network) and hands decoded frames to a PcmSink
// until the bytes end, the sink refuses more, or the data is hopeless. They
// run on the stream's own decoder thread, never on the library's.

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/lib/Decoder.h"

namespace tonaro::audiolib {

// The bytes of a network stream, read in order. (Local files are read through
// the random-access ByteSource of the file decoders, a different thing.)
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Up to `max` bytes, waiting for some; 0 means the stream is over.
  virtual std::size_t read(char* out, std::size_t max) = 0;
};

struct StreamFacts {
  std::uint32_t nominalKbps = 0;   // what the codec says of the stream; 0 unknown
  std::int64_t lengthFrames = -1;  // -1 unknown
};

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // Interleaved frames of `format`. False: stop decoding.
  virtual bool deliver(SourceFormat format, const float* samples, std::size_t frames,
                       const StreamFacts& facts) = 0;
  // The song named inside the stream ("Artist - Title" from the comments of
  // each link of a chained Ogg stream); stations without ICY metadata
  // announce their songs this way.
  virtual void songChanged(const std::string& song) { (void)song; }
};

// `byteLength`: size of the whole stream when known (a file), else -1.
void DecodeMpegStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);
void DecodeVorbisStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);
// Ogg Opus at 48000 Hz, through libopusfile loaded at the first such stream.
void DecodeOpusStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);
// FLAC in Ogg, through libFLAC loaded at the first such file or stream.
void DecodeFlacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);
// FLAC without a container, the same way.
void DecodeNativeFlacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);
// AAC and HE-AAC (v1, v2) in ADTS frames, through libavcodec loaded at the
// first such stream. Damage and a start in the middle of a frame are skipped
// up to the next frames that follow each other.
void DecodeAacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out);

}  // namespace tonaro::audiolib
