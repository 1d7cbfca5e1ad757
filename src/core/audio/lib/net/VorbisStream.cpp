#include <vorbis/vorbisfile.h>

#include <string>
#include <vector>

#include "audio/lib/Boundary.h"
#include "audio/lib/net/StreamCodec.h"

namespace tonaro::audiolib {

namespace {

constexpr int kReadFrames = 4096;

std::size_t ReadBytes(void* out, std::size_t size, std::size_t count, void* source) {
  // What throws here is an end of the data to vorbisfile.
  return GuardBoundary("network stream decoder", std::size_t{0}, [&] {
    return static_cast<ByteStream*>(source)->read(static_cast<char*>(out), size * count) /
           (size ? size : 1);
  });
}

// A network stream cannot seek: no seek or tell, as vorbisfile's stream-only
// callbacks; closing is ours.
constexpr ov_callbacks kStreamOnly = {ReadBytes, nullptr, nullptr, nullptr};

StreamFacts FactsOf(const vorbis_info& info, std::int64_t byteLength) {
  StreamFacts facts;
  if (info.bitrate_nominal > 0)
    facts.nominalKbps = static_cast<std::uint32_t>(info.bitrate_nominal / 1000);
  if (byteLength > 0 && info.bitrate_nominal > 0) {
    facts.lengthFrames = byteLength * 8 * info.rate / info.bitrate_nominal;
  }
  return facts;
}

// "Artist - Title", or whichever of the two the comments hold.
std::string SongOf(vorbis_comment* vc) {
  if (vc == nullptr) return {};
  const char* artist = vorbis_comment_query(vc, "ARTIST", 0);
  const char* title = vorbis_comment_query(vc, "TITLE", 0);
  if (artist != nullptr && title != nullptr) return std::string(artist) + " - " + title;
  if (title != nullptr) return title;
  return artist != nullptr ? artist : "";
}

}  // namespace

void DecodeVorbisStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  OggVorbis_File vf;
  if (ov_open_callbacks(&in, &vf, nullptr, 0, kStreamOnly) != 0) return;
  std::vector<float> interleaved;
  long serial = 0;
  bool first = true;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long frames = ov_read_float(&vf, &pcm, kReadFrames, &link);
    if (frames == OV_HOLE) continue;  // a gap in the data, or the border of a chained stream
    if (frames <= 0) break;
    // A chained stream may change rate and channels at each link.
    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels <= 0) break;
    const int channels = info->channels;
    interleaved.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (long f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) {
        interleaved[static_cast<std::size_t>(f * channels + c)] = pcm[c][f];
      }
    }
    // Each link of a chained stream has a serial number of its own.
    const long linkSerial = ov_serialnumber(&vf, -1);
    if (first || linkSerial != serial) {
      first = false;
      serial = linkSerial;
      const std::string song = SongOf(ov_comment(&vf, -1));
      if (!song.empty()) out.songChanged(song);
    }
    const SourceFormat format{static_cast<int>(info->rate), channels};
    if (!out.deliver(format, interleaved.data(), static_cast<std::size_t>(frames),
                     FactsOf(*info, byteLength)))
      break;
  }
  ov_clear(&vf);
}

}  // namespace tonaro::audiolib
