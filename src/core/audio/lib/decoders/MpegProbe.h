#pragma once

// Recognises MPEG audio (layers 1-3) by its frame headers, strictly enough
// that random data is not taken for it. The one frame-header parser of the
// library: local files and network streams are both recognised with it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tonaro::audiolib {

struct MpegFrameHeader {
  int version = 0;     // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
  int layer = 0;       // 1..3
  int sampleRate = 0;  // Hz
  int bitRateKbps = 0;
  std::size_t frameBytes = 0;
};

// Parses the four bytes at `p`; nullopt for anything but a valid header
// (free-format frames, reserved values).
std::optional<MpegFrameHeader> ParseMpegFrameHeader(const std::uint8_t* p);

// Frames of one stream share version, layer and sample rate.
bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b);

// Size of an ID3v2 tag at the start of `data` (header, body and footer), or 0.
std::size_t Id3v2TagSize(const std::uint8_t* data, std::size_t size);

// Offset within `data` of the first of several consecutive matching frames
// (or of a shorter run that ends exactly where the data ends, for tiny files
// given whole: `wholeFile`). nullopt when there is none.
std::optional<std::size_t> FindMpegFrames(const std::uint8_t* data, std::size_t size,
                                          bool wholeFile);

}  // namespace tonaro::audiolib
