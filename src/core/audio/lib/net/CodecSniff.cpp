#include "audio/lib/net/CodecSniff.h"

#include <array>
#include <cstddef>

#include "audio/lib/decoders/AacProbe.h"
#include "audio/lib/decoders/MpegProbe.h"
#include "audio/lib/decoders/OggProbe.h"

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
  // Ogg of any codec: the first page tells them apart.
  static constexpr std::array<std::string_view, 7> kVorbis = {
      "application/ogg",    "audio/ogg",  "audio/vorbis",    "audio/x-ogg",
      "audio/x-vorbis+ogg", "audio/opus", "audio/x-opus+ogg"};
  for (std::string_view t : kMpeg) {
    if (type == t) return StreamCodec::Mpeg;
  }
  for (std::string_view t : kVorbis) {
    if (type == t) return StreamCodec::Vorbis;
  }
  // ADTS; "aacp" is what stations call HE-AAC.
  static constexpr std::array<std::string_view, 4> kAac = {"audio/aac", "audio/aacp", "audio/x-aac",
                                                           "audio/x-aacp"};
  for (std::string_view t : kAac) {
    if (type == t) return StreamCodec::Aac;
  }
  if (type == "audio/flac" || type == "audio/x-flac") return StreamCodec::NativeFlac;
  // Pages and other codecs (video, AAC in MP4) are not ours to play.
  if (StartsWith(type, "text/") || StartsWith(type, "audio/") || StartsWith(type, "video/") ||
      StartsWith(type, "image/")) {
    return StreamCodec::Refused;
  }
  return StreamCodec::Unknown;
}

StreamCodec SniffCodec(std::string_view bytes) {
  if (StartsWith(bytes, "fLaC")) return StreamCodec::NativeFlac;
  if (StartsWith(bytes, "OggS")) {
    const auto* page = reinterpret_cast<const std::uint8_t*>(bytes.data());
    switch (ProbeOggCodec(page, bytes.size())) {
      case OggCodec::Opus:
        return StreamCodec::Opus;
      case OggCodec::Flac:
        return StreamCodec::Flac;
      default:
        return StreamCodec::Vorbis;
    }
  }
  if (StartsWith(bytes, "ID3")) return StreamCodec::Mpeg;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  for (std::size_t start = 0; start < kSyncSearch && start + 4 <= size; ++start) {
    const auto first = ParseMpegFrameHeader(data + start);
    if (!first) continue;
    std::size_t pos = start;
    int frames = 0;
    while (frames < kFramesInARow && pos + 4 <= size) {
      const auto header = ParseMpegFrameHeader(data + pos);
      if (!header || !SameMpegStream(*first, *header)) break;
      ++frames;
      pos += header->frameBytes;
    }
    // A short file may hold fewer frames than we ask for; all of it must fit.
    if (frames == kFramesInARow || (frames > 0 && pos == size)) return StreamCodec::Mpeg;
  }
  if (FindAdtsRun(data, size, 0, kSyncSearch, kFramesInARow)) return StreamCodec::Aac;
  return StreamCodec::Unknown;
}

}  // namespace tonaro::audiolib
