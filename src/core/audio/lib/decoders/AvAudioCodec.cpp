/*
 * Wraps one libavcodec decoding session for AAC or ALAC. `start` loads the libraries, then
 * allocates the context, frame and packet and opens the decoder. After that, callers alternate
 * `send` and `receive`, and `receive` turns each decoded frame of any of ten sample layouts into
 * interleaved floats. A session can be started only once, and `flush` resets it for a seek. The
 * destructor frees whatever was allocated, including after a start that failed halfway.
 */
#include "audio/lib/decoders/AvAudioCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <climits>

#include "audio/lib/LoadedLibraries.h"
#include "audio/lib/decoders/DecoderLimits.h"

namespace tonaro::audiolib {

namespace {

// Interleaves `frames` frames of `channels` planes (or one interleaved
// buffer) of T into floats, each sample times `scale` less `offset`.
template <typename T>
void Interleave(const AVFrame& frame, bool planar, int channels, int frames, float scale,
                float offset, float* out) {
  // Interleaved input is already in output order, so each sample is only scaled.
  if (!planar) {
    const T* in = reinterpret_cast<const T*>(frame.extended_data[0]);
    const std::size_t samples =
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<float>(in[i]) * scale - offset;
    return;
  }
  // Planar input has one plane per channel, written with a stride of `channels`; with 2 channels,
  // sample i of plane 1 lands at out[2i+1].
  for (int c = 0; c < channels; ++c) {
    const T* in = reinterpret_cast<const T*>(frame.extended_data[c]);
    float* to = out + c;
    for (int i = 0; i < frames; ++i, to += channels)
      *to = static_cast<float>(in[i]) * scale - offset;
  }
}

// False for the sample formats no AAC or ALAC decoder gives.
bool ToFloat(const AVFrame& frame, int channels, int frames, float* out) {
  switch (frame.format) {
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
      Interleave<float>(frame, frame.format == AV_SAMPLE_FMT_FLTP, channels, frames, 1.0f, 0.0f,
                        out);
      return true;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      Interleave<double>(frame, frame.format == AV_SAMPLE_FMT_DBLP, channels, frames, 1.0f, 0.0f,
                         out);
      return true;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      Interleave<std::int16_t>(frame, frame.format == AV_SAMPLE_FMT_S16P, channels, frames,
                               1.0f / 32768.0f, 0.0f, out);
      return true;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
      // Full-scale 32-bit integers map into [-1, 1) by dividing by 2^31.
      Interleave<std::int32_t>(frame, frame.format == AV_SAMPLE_FMT_S32P, channels, frames,
                               1.0f / 2147483648.0f, 0.0f, out);
      return true;
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
      // Unsigned 8-bit centres on 128: 0 maps to -1.0, 128 to 0.0 and 255 to about 0.992.
      Interleave<std::uint8_t>(frame, frame.format == AV_SAMPLE_FMT_U8P, channels, frames,
                               1.0f / 128.0f, 1.0f, out);
      return true;
    // Any other sample format makes `receive` drop the frame and try the next.
    default:
      return false;
  }
}

}  // namespace

bool LoadAvCodecLibraries() {
  if (!AvutilLibrary().Ensure() || !AvcodecLibrary().Ensure()) return false;
  // Damaged input is ours to skip quietly, not the library's to report.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  return quiet;
}

// Each pointer is freed only when set, so a failed `start` still has its allocations released
// here.
AvAudioCodec::~AvAudioCodec() {
  if (packet_ != nullptr) av_packet_free(&packet_);
  if (frame_ != nullptr) av_frame_free(&frame_);
  if (context_ != nullptr) avcodec_free_context(&context_);
}

// No parameters or time base: the AAC decoder reads the stream's settings from each ADTS header.
bool AvAudioCodec::openAdts() { return start(AV_CODEC_ID_AAC, nullptr, 0, 1); }

bool AvAudioCodec::open(const AVCodecParameters* parameters, int timeBaseNum, int timeBaseDen) {
  if (parameters == nullptr) return false;
  if (parameters->codec_id != AV_CODEC_ID_AAC && parameters->codec_id != AV_CODEC_ID_ALAC) {
    return false;
  }
  return start(parameters->codec_id, parameters, timeBaseNum, timeBaseDen);
}

bool AvAudioCodec::start(int codecId, const AVCodecParameters* parameters, int timeBaseNum,
                         int timeBaseDen) {
  // A set context means the session already started, so a second open is refused.
  if (context_ != nullptr || !LoadAvCodecLibraries()) return false;
  const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
  if (codec == nullptr) return false;
  context_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  // On failure, whatever was allocated stays in the members for the destructor to free.
  if (context_ == nullptr || frame_ == nullptr || packet_ == nullptr) return false;
  if (parameters != nullptr && avcodec_parameters_to_context(context_, parameters) < 0) {
    return false;
  }
  // The priming samples the codec drops move the frames' stamps with them.
  context_->pkt_timebase = AVRational{timeBaseNum, timeBaseDen};
  // One thread: an audio frame is too small to share out.
  context_->thread_count = 1;
  return avcodec_open2(context_, codec, nullptr) == 0;
}

bool AvAudioCodec::send(const AVPacket* packet) {
  if (context_ == nullptr) return false;
  const int result = avcodec_send_packet(context_, packet);
  // Damage is dropped; only a codec that takes nothing more is done.
  return result != AVERROR_EOF && result != AVERROR(ENOMEM) && result != AVERROR(EINVAL);
}

bool AvAudioCodec::send(const std::uint8_t* data, std::size_t size) {
  // An empty packet would tell libavcodec the stream has ended, so size 0 is skipped as a dropped
  // packet. The result is false only when no session was ever allocated.
  if (packet_ == nullptr || size == 0 || size > INT_MAX) return packet_ != nullptr;
  // The codec copies what it keeps: the bytes stay the caller's.
  av_packet_unref(packet_);
  packet_->data = const_cast<std::uint8_t*>(data);
  packet_->size = static_cast<int>(size);
  const bool sent = send(packet_);
  // The packet keeps no pointer to the caller's bytes once the call returns.
  packet_->data = nullptr;
  packet_->size = 0;
  return sent;
}

bool AvAudioCodec::receive(std::vector<float>& out, SourceFormat& format, std::int64_t& pts) {
  if (context_ == nullptr) return false;
  // A rejected frame is skipped and the next one pulled. Any nonzero result, whether more input is
  // needed, the end has come or an error occurred, ends the loop with false.
  for (;;) {
    if (avcodec_receive_frame(context_, frame_) != 0) return false;
    const int channels = frame_->ch_layout.nb_channels;
    const int frames = frame_->nb_samples;
    // Frames that fail `IsSupportedFormat` or hold no samples are skipped.
    if (!IsSupportedFormat(frame_->sample_rate, channels) || frames <= 0) continue;
    out.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    if (!ToFloat(*frame_, channels, frames, out.data())) continue;
    format = SourceFormat{frame_->sample_rate, channels};
    pts = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : INT64_MIN;
    return true;
  }
}

void AvAudioCodec::flush() {
  if (context_ != nullptr) avcodec_flush_buffers(context_);
}

}  // namespace tonaro::audiolib
