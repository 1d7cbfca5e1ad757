#include "audio/lib/net/CodecSniff.h"

#include <array>
#include <cstddef>

namespace tonaro::audiolib {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Frames that must follow each other before bytes count as MPEG audio.
constexpr int kFramesInARow = 3;
// How far into the stream a first frame is looked for (live streams may
// start in the middle of a frame).
constexpr std::size_t kSyncSearch = 8192;

}  // namespace

StreamCodec CodecFromContentType(std::string_view type) {
  static constexpr std::array<std::string_view, 6> kMpeg = {
      "audio/mpeg", "audio/mp3", "audio/mpeg3", "audio/x-mpeg", "audio/x-mp3", "audio/mpg"};
  static constexpr std::array<std::string_view, 5> kVorbis = {
      "application/ogg", "audio/ogg", "audio/vorbis", "audio/x-ogg", "audio/x-vorbis+ogg"};
  for (std::string_view t : kMpeg) {
    if (type == t) return StreamCodec::Mpeg;
  }
  for (std::string_view t : kVorbis) {
    if (type == t) return StreamCodec::Vorbis;
  }
  // Pages and other codecs (AAC, FLAC, video) are not ours to play.
  if (StartsWith(type, "text/") || StartsWith(type, "audio/") || StartsWith(type, "video/") ||
      StartsWith(type, "image/")) {
    return StreamCodec::Refused;
  }
  return StreamCodec::Unknown;
}

unsigned MpegFrameLength(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I, 0: reserved
  const int bitrateIndex = (h[2] >> 4) & 15;
  const int rateIndex = (h[2] >> 2) & 3;
  const int padding = (h[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  if ((h[3] & 3) == 2) return 0;  // reserved emphasis

  static constexpr int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // v1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // v1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // v1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // v2 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // v2 layers II, III
  };
  static constexpr int kRates[3] = {44100, 48000, 32000};
  const bool v1 = version == 3;
  const int divisor = version == 3 ? 1 : (version == 2 ? 2 : 4);
  const int rate = kRates[rateIndex] / divisor;
  const int table = v1 ? (3 - layer) : (layer == 3 ? 3 : 4);
  const long bitsPerSecond = kBitrates[table][bitrateIndex] * 1000L;
  if (layer == 3) return static_cast<unsigned>((12 * bitsPerSecond / rate + padding) * 4);
  const long factor = (layer == 1 && !v1) ? 72 : 144;
  return static_cast<unsigned>(factor * bitsPerSecond / rate + padding);
}

StreamCodec SniffCodec(std::string_view bytes) {
  if (StartsWith(bytes, "OggS")) return StreamCodec::Vorbis;
  if (StartsWith(bytes, "ID3")) return StreamCodec::Mpeg;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  for (std::size_t start = 0; start < kSyncSearch && start + 4 <= size; ++start) {
    std::size_t pos = start;
    int frames = 0;
    while (frames < kFramesInARow && pos + 4 <= size) {
      const unsigned length = MpegFrameLength(data + pos);
      if (length == 0) break;
      ++frames;
      pos += length;
    }
    // A short file may hold fewer frames than we ask for; all of it must fit.
    if (frames == kFramesInARow || (frames > 0 && pos == size)) return StreamCodec::Mpeg;
  }
  return StreamCodec::Unknown;
}

}  // namespace tonaro::audiolib
