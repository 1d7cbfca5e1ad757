#pragma once

// Inside the real audio library: one decoder per open source. A decoder gives
// interleaved float frames at its source's own rate and channel count; the
// channel around it turns them into 44100 Hz stereo, buffers and plays them.
// File decoders (MPEG, Vorbis, libsndfile, libopenmpt) and network decoders
// all implement this one interface.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tonaro::audiolib {

struct SourceFormat {
  int rate = 0;      // Hz
  int channels = 0;  // interleaved channels of read()
};

struct ReadResult {
  std::size_t frames = 0;  // frames written to the buffer
  bool ended = false;      // true: the source has no more audio (end or fatal error)
  // frames == 0 && !ended: nothing available right now (a network source
  // waiting for data); ask again later.
};

class Decoder {
 public:
  virtual ~Decoder() = default;

  // Format of the frames the next read() gives. It can change between reads
  // (chained Ogg streams): callers look at it before every read.
  virtual SourceFormat format() const = 0;

  // Decodes up to maxFrames frames into `out` (maxFrames * format().channels
  // floats). Never blocks for long. Called from the decode thread only.
  virtual ReadResult read(float* out, std::size_t maxFrames) = 0;

  // Seeks to a frame at the source's rate. False when not seekable.
  virtual bool seek(std::uint64_t frame) {
    (void)frame;
    return false;
  }

  // Length in frames at the source's rate; -1 when unknown (live streams).
  virtual std::int64_t lengthFrames() const { return -1; }

  // Bit rate in kbit/s as users know it; 0 when unknown. Thread-safe.
  virtual std::uint32_t bitRateKbps() const { return 0; }

  // Tags of tagtype 4 (headers) and 5 (metadata), or none. Thread-safe.
  virtual std::optional<std::string> tags(int type) const {
    (void)type;
    return std::nullopt;
  }

  // True for tracker modules (MusicLoad), false for streams.
  virtual bool isModule() const { return false; }
};

}  // namespace tonaro::audiolib
