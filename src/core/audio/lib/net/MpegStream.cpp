/*
 * Decodes an MPEG audio byte stream with mpg123 in feed mode: bytes are read from the ByteStream
 * in chunks and fed in, and every frame decoded from them goes to the PcmSink as 32-bit float PCM
 * with its format and stream facts. Decoding ends when the input returns nothing, the sink refuses
 * a delivery, mpg123 runs out of memory, or the handle cannot be opened or fed.
 */
#include <mpg123.h>

#include <memory>
#include <mutex>
#include <vector>

#include "audio/lib/net/StreamCodec.h"

namespace tonaro::audiolib {

namespace {

constexpr std::size_t kFeedBytes = 16384;

struct HandleDeleter {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

Handle OpenFeed() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = MPG123_OK;
  Handle h(mpg123_new(nullptr, &err));
  if (!h) return nullptr;
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
  // Float output at the stream's own rate; the channel resamples.
  mpg123_format_none(h.get());
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  // Every rate mpg123 lists is allowed, in mono or stereo, but only as 32-bit float, so deliver
  // always receives floats.
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  if (mpg123_open_feed(h.get()) != MPG123_OK) return nullptr;
  return h;
}

StreamFacts FactsOf(mpg123_handle* h, std::int64_t byteLength) {
  StreamFacts facts;
  mpg123_frameinfo info{};
  if (mpg123_info(h, &info) == MPG123_OK && info.bitrate > 0) {
    facts.nominalKbps = static_cast<std::uint32_t>(info.bitrate);
  }
  // The length is asked for only when the byte size was given, since mpg123_set_filesize was then
  // called; otherwise lengthFrames keeps its default.
  if (byteLength > 0) {
    const off_t length = mpg123_length(h);
    if (length > 0) facts.lengthFrames = length;
  }
  return facts;
}

}  // namespace

void DecodeMpegStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  Handle h = OpenFeed();
  if (!h) return;
  // With the size known, mpg123 can tell the length from the first frames.
  if (byteLength > 0) mpg123_set_filesize(h.get(), static_cast<off_t>(byteLength));
  std::vector<char> bytes(kFeedBytes);
  SourceFormat format;
  StreamFacts facts;
  bool haveFacts = false;
  for (;;) {
    const std::size_t n = in.read(bytes.data(), bytes.size());
    if (n == 0) return;
    if (mpg123_feed(h.get(), reinterpret_cast<const unsigned char*>(bytes.data()), n) != MPG123_OK)
      return;
    for (;;) {
      off_t frameNumber = 0;
      unsigned char* audio = nullptr;
      std::size_t audioBytes = 0;
      const int result = mpg123_decode_frame(h.get(), &frameNumber, &audio, &audioBytes);
      if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(h.get(), &rate, &channels, &encoding);
        format = SourceFormat{static_cast<int>(rate), channels};
        // Facts are read again after a format change, at the next frame that carries audio.
        haveFacts = false;
        continue;
      }
      if (result == MPG123_NEED_MORE) break;
      if (result != MPG123_OK) {
        // Damaged data: mpg123 resyncs on the next bytes it is fed.
        if (result == MPG123_ERR && mpg123_errcode(h.get()) == MPG123_OUT_OF_MEM) return;
        // Any other error leaves the inner loop, and the next chunk is read and fed.
        break;
      }
      if (audioBytes == 0 || format.channels <= 0) continue;
      if (!haveFacts) {
        facts = FactsOf(h.get(), byteLength);
        haveFacts = true;
      }
      // For example, 4608 bytes of stereo float give 4608 / (4 × 2) = 576 frames.
      const std::size_t frames =
          audioBytes / (sizeof(float) * static_cast<std::size_t>(format.channels));
      if (!out.deliver(format, reinterpret_cast<const float*>(audio), frames, facts)) return;
    }
  }
}

}  // namespace tonaro::audiolib
