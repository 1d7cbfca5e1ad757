/*
 * Decodes the audio of MP4 files with FFmpeg's MP4 demuxer over a custom AVIO context whose `Read`
 * and `Seek` callbacks go to the owned `ByteSource`. `open()` checks the header and loads the
 * FFmpeg libraries. It then opens the best audio stream only, opens `AvAudioCodec` on it and
 * decodes the first frames to learn the output format. `fill()` feeds packets to the codec, and
 * `takeDecoded()` moves decoded frames into `pending_`, dropping those before a seek's target.
 * `read()` hands them out and stops at the stated length, while `seek()` lands a preroll earlier
 * and sets `skipUntil_` so playback resumes at the requested frame.
 */
#include "audio/lib/decoders/Mp4Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/lib/LoadedLibraries.h"
#include "audio/lib/decoders/AacProbe.h"
#include "audio/lib/decoders/AvAudioCodec.h"
#include "audio/lib/decoders/PendingFrames.h"

namespace tonaro::audiolib {

namespace {

// Size of the buffer FFmpeg reads through. It is allocated with `av_malloc`, handed to `io_`, and
// freed in the destructor.
constexpr int kIoBufferBytes = 32 * 1024;
// Decoded again before a seek's target, so that the codec's overlap is
// primed when the target's frame comes: two AAC frames.
constexpr double kSeekPrerollSeconds = 2048.0 / 44100.0;

class Mp4Decoder final : public Decoder {
 public:
  explicit Mp4Decoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  // The container goes before `io_`, since `container_->pb` points at it. `io_->buffer` is freed
  // rather than the original pointer, because libavformat may replace that buffer.
  ~Mp4Decoder() override {
    if (packet_ != nullptr) av_packet_free(&packet_);
    if (container_ != nullptr) avformat_close_input(&container_);
    if (io_ != nullptr) {
      av_free(io_->buffer);
      avio_context_free(&io_);
    }
  }

  // Every early `return false` leaves whatever was allocated in the members, and the destructor
  // frees it.
  bool open() {
    std::uint8_t head[16] = {};
    if (!LooksLikeMp4(head, source_->readAt(0, head, sizeof head))) return false;
    if (!LoadAvCodecLibraries() || !AvformatLibrary().Ensure()) return false;
    source_->seek(0);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) return false;
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, Read, nullptr, Seek);
    if (io_ == nullptr) {
      av_free(buffer);
      return false;
    }
    container_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    if (container_ == nullptr || packet_ == nullptr) return false;
    container_->pb = io_;
    container_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Only the MP4 reader: the bytes were recognised as MP4, and no other
    // of FFmpeg's readers gets to look at them.
    if (avformat_open_input(&container_, nullptr, av_find_input_format("mp4"), nullptr) < 0) {
      container_ = nullptr;  // freed by the failed open
      return false;
    }
    // Discarding the other streams makes the demuxer drop their packets, while `fill()` still
    // checks `stream_index` for any that arrive.
    stream_ = av_find_best_stream(container_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0) return false;
    for (unsigned i = 0; i < container_->nb_streams; ++i) {
      if (static_cast<int>(i) != stream_) container_->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVStream* stream = container_->streams[stream_];
    timeBase_ = stream->time_base;
    // A zero or negative time base would break the conversions in `seek` and `takeDecoded`.
    if (timeBase_.num <= 0 || timeBase_.den <= 0) return false;
    if (!codec_.open(stream->codecpar, timeBase_.num, timeBase_.den)) return false;
    // The first frame tells what the codec gives (HE-AAC doubles the rate).
    if (!fill()) return false;
    // Until here `format_.channels` is 0, so `takeDecoded` accepts whatever format the first frame
    // has.
    format_ = pendingFormat_;
    double seconds = 0;
    // Example: a stream duration of 441000 with a time base of 1/44100 is 10 s, or 441000 frames
    // at 44100 Hz. The container's fallback duration is in `AV_TIME_BASE` units.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
      seconds = static_cast<double>(stream->duration) * timeBase_.num / timeBase_.den;
    } else if (container_->duration != AV_NOPTS_VALUE && container_->duration > 0) {
      seconds = static_cast<double>(container_->duration) / AV_TIME_BASE;
    }
    // With no usable duration, `seconds` is 0. `lengthFrames_` is then 0, meaning unknown: `read`
    // and `seek` do not clamp, and no bit rate is set.
    lengthFrames_ = static_cast<std::int64_t>(std::llround(seconds * format_.rate));
    if (seconds > 0) {
      bitRateKbps_ = static_cast<std::uint32_t>(
          static_cast<double>(source_->size()) * 8.0 / seconds / 1000.0 + 0.5);
    }
    return true;
  }

  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  SourceFormat format() const override { return format_; }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    const auto channels = static_cast<std::size_t>(format_.channels);
    if (lengthFrames_ > 0 && position_ >= lengthFrames_) {
      result.ended = true;  // what follows the stated end is the encoder's padding
      return result;
    }
    if (pending_.empty() && !fill()) {
      result.ended = true;
      return result;
    }
    // Example: length 1000, position 990 and 512 requested hands out at most 10 frames.
    if (lengthFrames_ > 0) {
      maxFrames =
          std::min<std::size_t>(maxFrames, static_cast<std::size_t>(lengthFrames_ - position_));
    }
    const std::size_t frames = pending_.take(out, maxFrames, channels);
    position_ += static_cast<std::int64_t>(frames);
    result.frames = frames;
    return result;
  }

  bool seek(std::uint64_t frame) override {
    // Clamping to the length itself is allowed; the next `read` then reports the end.
    if (lengthFrames_ > 0 && frame >= static_cast<std::uint64_t>(lengthFrames_)) {
      frame = static_cast<std::uint64_t>(lengthFrames_);
    }
    const double seconds = static_cast<double>(frame) / format_.rate;
    const double from = std::max(0.0, seconds - kSeekPrerollSeconds);
    // Example: frame 441000 at 44100 Hz is 10 s. The preroll of 2048 frames moves this to 438952
    // in a 1/44100 time base, and `AVSEEK_FLAG_BACKWARD` lands on a keyframe at or before it.
    const auto stamp = static_cast<std::int64_t>(std::floor(from * timeBase_.den / timeBase_.num));
    if (av_seek_frame(container_, stream_, stamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    codec_.flush();
    pending_.clear();
    drained_ = false;
    position_ = static_cast<std::int64_t>(frame);
    // `takeDecoded` drops decoded frames before this one, so playback starts exactly at `frame`
    // despite the preroll and keyframe.
    skipUntil_ = static_cast<std::int64_t>(frame);
    return true;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  static Mp4Decoder& Of(void* opaque) { return *static_cast<Mp4Decoder*>(opaque); }

  static int Read(void* opaque, std::uint8_t* buffer, int size) {
    if (size <= 0) return 0;
    const std::size_t got = Of(opaque).source_->read(buffer, static_cast<std::size_t>(size));
    // A 0 from the source becomes `AVERROR_EOF`, so FFmpeg sees the end rather than an empty read.
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  }
  // `AVSEEK_SIZE` asks only for the total size, and `AVSEEK_FORCE` is a hint that is stripped.
  // Example: `SEEK_CUR` with offset -10 at position 100 moves to 90. Any failure answers -1.
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    ByteSource& source = *Of(opaque).source_;
    if ((whence & AVSEEK_SIZE) != 0) return static_cast<std::int64_t>(source.size());
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        break;
      case SEEK_CUR:
        target += static_cast<std::int64_t>(source.tell());
        break;
      case SEEK_END:
        target += static_cast<std::int64_t>(source.size());
        break;
      default:
        return -1;
    }
    if (target < 0 || !source.seek(static_cast<std::uint64_t>(target))) return -1;
    return target;
  }

  // Decodes until there are frames to hand out; false at the end.
  bool fill() {
    // Ready frames are taken first, so a packet is read only when the codec has nothing. After
    // draining, the next empty pass returns `false`. Packets of other streams are unreffed without
    // being sent.
    pending_.clear();
    while (pending_.empty()) {
      if (takeDecoded()) continue;
      if (drained_) return false;
      const int got = av_read_frame(container_, packet_);
      if (got < 0) {
        // The end: what the codec still holds comes out after an empty packet.
        codec_.send(nullptr);
        drained_ = true;
        continue;
      }
      const bool ours = packet_->stream_index == stream_;
      const bool sent = !ours || codec_.send(packet_);
      av_packet_unref(packet_);
      if (!sent) return false;
    }
    return true;
  }

  // Moves the frames the codec has ready into `pending_`, dropping those
  // before a seek's target; true when any was ready.
  bool takeDecoded() {
    bool any = false;
    SourceFormat format;
    std::int64_t pts = 0;
    while (codec_.receive(decoded_, format, pts)) {
      any = true;
      if (format_.channels != 0 &&
          (format.rate != format_.rate || format.channels != format_.channels)) {
        continue;  // a frame that does not match the stream is damage
      }
      // Records the format of the latest accepted frame; `open()` copies it into `format_` after
      // the first `fill()`.
      pendingFormat_ = format;
      std::size_t skip = 0;
      const std::size_t frames = decoded_.size() / static_cast<std::size_t>(format.channels);
      if (skipUntil_ >= 0 && pts != INT64_MIN) {
        const auto start = static_cast<std::int64_t>(
            std::llround(static_cast<double>(pts) * timeBase_.num / timeBase_.den * format.rate));
        if (start + static_cast<std::int64_t>(frames) <= skipUntil_) continue;
        skip = static_cast<std::size_t>(std::max<std::int64_t>(0, skipUntil_ - start));
        skipUntil_ = -1;
      }
      pending_.append(std::span<const float>(decoded_).subspan(skip * format.channels));
    }
    return any;
  }

  std::unique_ptr<ByteSource> source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* container_ = nullptr;
  AVPacket* packet_ = nullptr;
  AvAudioCodec codec_;
  int stream_ = -1;
  AVRational timeBase_{0, 1};
  SourceFormat format_;
  SourceFormat pendingFormat_;
  std::int64_t lengthFrames_ = 0;
  // Frames handed out since the start or the last seek's target; compared with `lengthFrames_` to
  // stop at the stated end.
  std::int64_t position_ = 0;
  std::int64_t skipUntil_ = -1;
  std::uint32_t bitRateKbps_ = 0;
  // Set once the empty packet has gone to the codec; no more packets are read until a seek clears
  // it.
  bool drained_ = false;
  std::vector<float> decoded_;
  PendingFrames pending_;
};

}  // namespace

// The source moves into the decoder. On refusal, `takeSource` moves it back through the reference,
// so the caller can try another decoder.
std::unique_ptr<Decoder> OpenMp4Decoder(std::unique_ptr<ByteSource>& source) {
  auto decoder = std::make_unique<Mp4Decoder>(std::move(source));
  if (!decoder->open()) {
    source = decoder->takeSource();
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
