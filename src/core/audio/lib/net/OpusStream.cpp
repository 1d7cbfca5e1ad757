#include <opusfile.h>

#include <string>
#include <vector>

#include "audio/lib/Boundary.h"
#include "audio/lib/net/StreamCodec.h"

namespace tonaro::audiolib {

namespace {

// Opus is always decoded at 48000 Hz; 120 ms is its longest packet.
constexpr int kRate = 48000;
constexpr int kMaxFrames = kRate * 120 / 1000;

int ReadBytes(void* stream, unsigned char* out, int bytes) {
  if (bytes <= 0) return 0;
  // What throws here is a read error to libopusfile.
  return GuardBoundary("network stream decoder", -1, [&] {
    return static_cast<int>(static_cast<ByteStream*>(stream)->read(
        reinterpret_cast<char*>(out), static_cast<std::size_t>(bytes)));
  });
}

// A network stream cannot seek: read alone, as libopusfile allows.
constexpr OpusFileCallbacks kStreamOnly = {ReadBytes, nullptr, nullptr, nullptr};

// "Artist - Title", or whichever of the two the comments hold.
std::string SongOf(const OpusTags* tags) {
  if (tags == nullptr) return {};
  const char* artist = opus_tags_query(tags, "ARTIST", 0);
  const char* title = opus_tags_query(tags, "TITLE", 0);
  if (artist != nullptr && title != nullptr) return std::string(artist) + " - " + title;
  if (title != nullptr) return title;
  return artist != nullptr ? artist : "";
}

}  // namespace

void DecodeOpusStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  int error = 0;
  OggOpusFile* file = op_open_callbacks(&in, &kStreamOnly, nullptr, 0, &error);
  if (file == nullptr) return;
  // Up to 8 channels (the mapping families we meet): one longest packet.
  std::vector<float> interleaved(static_cast<std::size_t>(kMaxFrames) * 8);
  int link = -1;
  StreamFacts facts;
  for (;;) {
    int readLink = 0;
    const int frames =
        op_read_float(file, interleaved.data(), static_cast<int>(interleaved.size()), &readLink);
    if (frames == OP_HOLE) continue;  // a gap in the data: play on after it
    if (frames <= 0) break;
    const OpusHead* head = op_head(file, readLink);
    if (head == nullptr || head->channel_count <= 0) break;
    // Each link of a chained stream has comments of its own.
    if (readLink != link) {
      link = readLink;
      const std::string song = SongOf(op_tags(file, readLink));
      if (!song.empty()) out.songChanged(song);
    }
    const opus_int32 bitRate = op_bitrate_instant(file);
    if (bitRate > 0) facts.nominalKbps = static_cast<std::uint32_t>(bitRate / 1000);
    if (byteLength > 0 && facts.nominalKbps > 0) {
      facts.lengthFrames = byteLength * 8 * kRate / (facts.nominalKbps * 1000);
    }
    if (!out.deliver(SourceFormat{kRate, head->channel_count}, interleaved.data(),
                     static_cast<std::size_t>(frames), facts))
      break;
  }
  op_free(file);
}

}  // namespace tonaro::audiolib
