/*
 * Decodes FLAC, native or inside Ogg, with libFLAC driven through static callbacks that read the
 * owned `ByteSource`. `open()` probes the first bytes and starts the matching libFLAC init. It
 * then reads the metadata, whose STREAMINFO fills format, bit depth and length, and checks them.
 * `read()` asks libFLAC for one frame at a time. Each frame arrives in `Write`, which converts it
 * to interleaved floats in `pending_`, and `read()` hands those out until they are used up.
 * `OpenFlacDecoder` gives the source back to the caller when `open()` refuses.
 */
#include "audio/lib/decoders/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <cstring>

#include "audio/lib/Boundary.h"
#include "audio/lib/decoders/DecoderLimits.h"
#include "audio/lib/decoders/OggProbe.h"
#include "audio/lib/decoders/PendingFrames.h"

namespace tonaro::audiolib {

namespace {

// Room for an Ogg page header (27 bytes) with the largest segment table (255 entries), plus 16
// more bytes.
constexpr std::size_t kProbeBytes = 27 + 255 + 16;

class FlacDecoder final : public Decoder {
 public:
  explicit FlacDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  // `flac_` stays null when `open()` failed before `FLAC__stream_decoder_new`, so there is then
  // nothing to finish or delete.
  ~FlacDecoder() override {
    if (flac_ != nullptr) {
      FLAC__stream_decoder_finish(flac_);
      FLAC__stream_decoder_delete(flac_);
    }
  }

  bool open() {
    std::uint8_t firstPage[kProbeBytes] = {};
    const std::size_t probed = source_->readAt(0, firstPage, sizeof firstPage);
    const bool inOgg = ProbeOggCodec(firstPage, probed) == OggCodec::Flac;
    // Native FLAC starts with its marker; an ID3v2 tag in front is not ours.
    if (!inOgg && (probed < 4 || std::memcmp(firstPage, "fLaC", 4) != 0)) return false;
    // The caller's source may sit anywhere, and libFLAC must start reading at byte 0.
    source_->seek(0);
    flac_ = FLAC__stream_decoder_new();
    if (flac_ == nullptr) return false;
    const FLAC__StreamDecoderInitStatus status =
        inOgg ? FLAC__stream_decoder_init_ogg_stream(flac_, Read, Seek, Tell, Length, Eof, Write,
                                                     Metadata, Error, this)
              : FLAC__stream_decoder_init_stream(flac_, Read, Seek, Tell, Length, Eof, Write,
                                                 Metadata, Error, this);
    // `format_.channels` is still 0 when no STREAMINFO reached `Metadata`, which refuses such
    // streams.
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        !FLAC__stream_decoder_process_until_end_of_metadata(flac_) || format_.channels == 0) {
      return false;
    }
    if (!IsSupportedFormat(format_.rate, format_.channels) || bitsPerSample_ < 4) return false;
    // Example: a 10,000,000-byte source holding 4,410,000 frames at 44100 Hz lasts 100 s, giving
    // 10,000,000 × 8 / 100 / 1000 = 800 kbps. The byte count includes metadata and, for Ogg, page
    // overhead.
    if (lengthFrames_ > 0) {
      const double seconds = static_cast<double>(lengthFrames_) / format_.rate;
      bitRateKbps_ = static_cast<std::uint32_t>(
          static_cast<double>(source_->size()) * 8.0 / seconds / 1000.0 + 0.5);
    }
    return true;
  }

  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  SourceFormat format() const override { return format_; }

  // Each loop pass decodes one frame. The loop stops at end of stream, on a failed
  // `process_single`, or when a call added nothing and reached the end. A frame skipped by
  // `TakeFrame` leaves `pending_` empty, so another is asked for.
  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    const auto channels = static_cast<std::size_t>(format_.channels);
    while (pending_.empty()) {
      pending_.clear();
      if (FLAC__stream_decoder_get_state(flac_) == FLAC__STREAM_DECODER_END_OF_STREAM ||
          !FLAC__stream_decoder_process_single(flac_) ||
          (pending_.empty() &&
           FLAC__stream_decoder_get_state(flac_) == FLAC__STREAM_DECODER_END_OF_STREAM)) {
        result.ended = true;
        return result;
      }
    }
    result.frames = pending_.take(out, maxFrames, channels);
    return result;
  }

  // Clearing first means only frames that libFLAC writes during the seek are handed out next.
  // Example: a length of 1000 with a request for 5000 seeks to 999. With an unknown length (0)
  // nothing is clamped.
  bool seek(std::uint64_t frame) override {
    pending_.clear();
    if (lengthFrames_ > 0 && frame >= static_cast<std::uint64_t>(lengthFrames_)) {
      frame = static_cast<std::uint64_t>(lengthFrames_) - 1;
    }
    if (FLAC__stream_decoder_seek_absolute(flac_, frame)) return true;
    // A failed seek leaves the decoder needing a flush before it reads again.
    FLAC__stream_decoder_flush(flac_);
    return false;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  // `client` is the `this` passed at init, so every callback reaches the decoder that owns the
  // source.
  static FlacDecoder& Of(void* client) { return *static_cast<FlacDecoder*>(client); }

  // libFLAC calls the functions below: what throws under them is a failed
  // read, seek or frame.
  static constexpr const char* kWhere = "decoder input";

  static FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                            size_t* bytes, void* client) {
    // A 0 result from the source means end of stream, so a 0-byte request cannot be answered and
    // aborts instead. On return, `*bytes` holds the count actually read.
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    return GuardBoundary(kWhere, FLAC__STREAM_DECODER_READ_STATUS_ABORT, [&] {
      *bytes = Of(client).source_->read(buffer, *bytes);
      return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                         : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    });
  }
  static FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                            void* client) {
    return GuardBoundary(kWhere, FLAC__STREAM_DECODER_SEEK_STATUS_ERROR, [&] {
      return Of(client).source_->seek(offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                              : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    });
  }
  static FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                            void* client) {
    return GuardBoundary(kWhere, FLAC__STREAM_DECODER_TELL_STATUS_ERROR, [&] {
      *offset = Of(client).source_->tell();
      return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    });
  }
  static FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                void* client) {
    return GuardBoundary(kWhere, FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR, [&] {
      *length = Of(client).source_->size();
      return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    });
  }
  // The fallback is `true`, so a failure reports the end rather than letting libFLAC keep reading.
  static FLAC__bool Eof(const FLAC__StreamDecoder*, void* client) {
    return GuardBoundary(kWhere, FLAC__bool{true}, [&]() -> FLAC__bool {
      const ByteSource& source = *Of(client).source_;
      return source.tell() >= source.size();
    });
  }
  static FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                              const FLAC__int32* const buffer[], void* client) {
    return GuardBoundary(kWhere, FLAC__STREAM_DECODER_WRITE_STATUS_ABORT,
                         [&] { return TakeFrame(frame, buffer, client); });
  }
  // `buffer` holds one array per channel; the loop interleaves them as frame × channels + channel.
  // Example: at 16 bits the scale is 1/32768, so -32768 becomes -1.0 and 32767 about 0.99997.
  static FLAC__StreamDecoderWriteStatus TakeFrame(const FLAC__Frame* frame,
                                                  const FLAC__int32* const buffer[], void* client) {
    FlacDecoder& self = Of(client);
    const auto channels = static_cast<std::size_t>(self.format_.channels);
    // A frame that does not match the stream's header is damage: skip it.
    if (frame->header.channels != channels ||
        frame->header.bits_per_sample != self.bitsPerSample_) {
      return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    const float scale = 1.0f / static_cast<float>(1u << (self.bitsPerSample_ - 1));
    const std::size_t frames = frame->header.blocksize;
    // Each frame replaces what is pending: read() and seek() ask libFLAC for
    // one only once that is used up or dropped.
    self.pending_.clear();
    const std::span<float> samples = self.pending_.extend(frames * channels);
    for (std::size_t f = 0; f < frames; ++f) {
      for (std::size_t c = 0; c < channels; ++c) {
        samples[f * channels + c] = static_cast<float>(buffer[c][f]) * scale;
      }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }
  static void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                       void* client) {
    // Other metadata blocks, such as tags and pictures, are ignored.
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    FlacDecoder& self = Of(client);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    self.format_ =
        SourceFormat{static_cast<int>(info.sample_rate), static_cast<int>(info.channels)};
    self.bitsPerSample_ = info.bits_per_sample;
    // A `total_samples` of 0 means FLAC does not know the length. `lengthFrames_` then stays 0, so
    // `seek` does not clamp and no bit rate is computed.
    self.lengthFrames_ = static_cast<std::int64_t>(info.total_samples);
  }
  static void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
    // libFLAC resynchronises at the next frame by itself.
  }

  std::unique_ptr<ByteSource> source_;
  FLAC__StreamDecoder* flac_ = nullptr;
  SourceFormat format_;
  // 0 until STREAMINFO arrives. `open()` refuses below 4 before `TakeFrame` builds its scale from
  // this value.
  std::uint32_t bitsPerSample_ = 0;
  std::int64_t lengthFrames_ = 0;
  std::uint32_t bitRateKbps_ = 0;
  PendingFrames pending_;
};

}  // namespace

// The source moves into the decoder, leaving the caller's pointer null. On refusal, `takeSource`
// moves it back through the reference.
std::unique_ptr<Decoder> OpenFlacDecoder(std::unique_ptr<ByteSource>& source) {
  auto decoder = std::make_unique<FlacDecoder>(std::move(source));
  if (!decoder->open()) {
    source = decoder->takeSource();
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
