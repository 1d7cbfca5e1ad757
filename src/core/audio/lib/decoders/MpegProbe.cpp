/*
 * Recognises MPEG audio by its frame headers: ParseMpegFrameHeader decodes version, layer, rates
 * and frame size from four bytes, and FindMpegFrames walks from frame to frame from each candidate
 * offset. It asks for four headers of one stream, or at least two when a whole file's data ends at
 * the file's end or at a trailing tag. Id3v2TagSize gives the offset where that search should
 * begin.
 */
#include "audio/lib/decoders/MpegProbe.h"

#include <cstring>

namespace tonaro::audiolib {

namespace {

// Frames that must follow one another for the data to count as MPEG audio.
constexpr int kFramesRequired = 4;

// Indexed [MPEG-1 or not][layer - 1][bit-rate index]; indexes 0 (free format) and 15 (reserved)
// are refused before lookup, so those entries are never read.
constexpr int kBitRates[2][3][16] = {
    // MPEG-1: layer 1, 2, 3
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    // MPEG-2 and 2.5: layer 1, 2, 3
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}},
};
// MPEG-1 rates; MPEG-2 halves them and MPEG-2.5 quarters them.
constexpr int kSampleRates[3] = {44100, 48000, 32000};

bool IsTrailingTag(const std::uint8_t* p, std::size_t left) {
  return (left >= 3 && std::memcmp(p, "TAG", 3) == 0) ||
         (left >= 8 && std::memcmp(p, "APETAGEX", 8) == 0);
}

}  // namespace

bool SameMpegStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

std::optional<MpegFrameHeader> ParseMpegFrameHeader(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
    return std::nullopt;
  }
  const int versionBits = (p[1] >> 3) & 3;
  const int layerBits = (p[1] >> 1) & 3;
  const int bitRateIndex = (p[2] >> 4) & 15;
  const int rateIndex = (p[2] >> 2) & 3;
  const int padding = (p[2] >> 1) & 1;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
      rateIndex == 3 || (p[3] & 3) == 2) {  // reserved values; free format; reserved emphasis
    return std::nullopt;
  }
  MpegFrameHeader h;
  // Version bits 3, 2 and 0 mean MPEG-1, 2 and 2.5 (1 was refused above); layer bits 3, 2 and 1
  // mean layers 1, 2 and 3.
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  h.layer = 4 - layerBits;
  const int family = h.version == 1 ? 0 : 1;
  h.bitRateKbps = kBitRates[family][h.layer - 1][bitRateIndex];
  h.sampleRate = kSampleRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
  const long bitRate = h.bitRateKbps * 1000L;
  if (h.layer == 1) {
    // Layer 1 counts 4-byte slots. Example: 128 kbps at 44100 Hz without padding gives 1536000 /
    // 44100 = 34 slots, 136 bytes.
    h.frameBytes = static_cast<std::size_t>((12 * bitRate / h.sampleRate + padding) * 4);
  } else {
    const long samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
    // Example: MPEG-1 layer 3 at 128 kbps and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, 418
    // with padding.
    h.frameBytes = static_cast<std::size_t>(samplesPerFrame / 8 * bitRate / h.sampleRate + padding);
  }
  return h;
}

// Returns 0 for fewer than 10 bytes, no "ID3", a version or revision byte of 0xFF, or a size byte
// with its top bit set; flag bit 0x10 adds a 10-byte footer. Example: size bytes 00 00 02 01 give
// a body of 257 and a total of 267.
std::size_t Id3v2TagSize(const std::uint8_t* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0 || data[3] == 0xFF || data[4] == 0xFF) {
    return 0;
  }
  for (int i = 6; i < 10; ++i) {
    if (data[i] & 0x80) {
      return 0;  // the size is "syncsafe": no byte may have its top bit set
    }
  }
  const std::size_t body = (std::size_t{data[6]} << 21) | (std::size_t{data[7]} << 14) |
                           (std::size_t{data[8]} << 7) | std::size_t{data[9]};
  const std::size_t footer = (data[5] & 0x10) ? 10 : 0;
  return 10 + body + footer;
}

std::optional<std::size_t> FindMpegFrames(const std::uint8_t* data, std::size_t size,
                                          bool wholeFile) {
  // Every offset with a valid header is tried; after a broken chain the search moves on by one
  // byte, not by a frame.
  for (std::size_t start = 0; start + 4 <= size; ++start) {
    const auto first = ParseMpegFrameHeader(data + start);
    if (!first) {
      continue;
    }
    int frames = 1;
    std::size_t next = start + first->frameBytes;
    while (frames < kFramesRequired) {
      // Only when data holds the whole file may a chain stop at its end or at an ID3v1 or APE tag;
      // that run still needs two frames to count.
      if (wholeFile && (next == size || (next < size && IsTrailingTag(data + next, size - next)))) {
        break;  // a tiny file whose every frame chains up to its end
      }
      // A frame reaching past the data cannot be checked, so the candidate fails.
      if (next + 4 > size) {
        frames = 0;
        break;
      }
      const auto header = ParseMpegFrameHeader(data + next);
      if (!header || !SameMpegStream(*first, *header)) {
        frames = 0;
        break;
      }
      ++frames;
      next += header->frameBytes;
    }
    if (frames >= kFramesRequired || (frames >= 2 && wholeFile)) {
      return start;
    }
  }
  return std::nullopt;
}

}  // namespace tonaro::audiolib
