/*
 * Turns one decoder's output into output-rate stereo. step() reads one fixed piece, and convert()
 * mixes it to stereo and resamples it when the source rate differs. The equalizer then runs on
 * what was appended. A resampler exists only while the rates differ, and it is drained whenever it
 * is dropped or replaced, so frames stay in order. seek() maps output frames back to source frames
 * and clears filter state.
 */
#include "audio/lib/pipeline/SourcePipeline.h"

#include <cmath>

#include "audio/lib/decoders/DecoderLimits.h"
#include "audio/lib/pipeline/StereoMix.h"

namespace tonaro::audiolib {

namespace {
constexpr std::size_t kStepFrames = 1152;  // one MPEG frame; small enough to keep latency low
// A decoder may change its format without giving frames; after this many
// such reads in a row it is waiting for data.
constexpr int kFormatChangesPerStep = 4;
}  // namespace

SourcePipeline::SourcePipeline(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}

bool SourcePipeline::step(std::vector<float>& out) {
  if (ended_) {
    return true;
  }
  const std::size_t before = out.size();
  for (int attempt = 0; attempt < kFormatChangesPerStep; ++attempt) {
    const SourceFormat format = decoder_->format();
    if (!IsSupportedFormat(format.rate, format.channels)) {
      finish(out);
      break;
    }
    input_.resize(kStepFrames * static_cast<std::size_t>(format.channels));
    const ReadResult result = decoder_->read(input_.data(), kStepFrames);
    // Clamps a count the decoder reports above what was asked, so convert() never reads past
    // input_.
    const std::size_t frames = std::min(result.frames, kStepFrames);
    if (frames > 0) {
      convert(input_.data(), frames, format, out);
    }
    if (result.ended) {
      finish(out);
      break;
    }
    if (frames > 0) {
      break;
    }
    // No frames came. If the format stayed the same, the source is waiting for data. If it
    // changed, the loop tries again with the new format.
    const SourceFormat now = decoder_->format();
    if (now.rate == format.rate && now.channels == format.channels) {
      return false;  // nothing yet: ask again later
    }
  }
  // Equalizes only what this step appended, including any resampler tail drained by finish(). All
  // of it is already at the output rate.
  const std::size_t added = (out.size() - before) / 2;
  equalizer_.process(out.data() + before, added);
  return true;
}

void SourcePipeline::convert(const float* in, std::size_t frames, const SourceFormat& format,
                             std::vector<float>& out) {
  if (format.rate == outputformat::Rate) {
    if (resampler_ != nullptr) {
      resampler_->drain(out);  // the rate changed back mid-stream
      resampler_.reset();
    }
    const std::size_t at = out.size();
    out.resize(at + frames * 2);
    MixToStereo(in, frames, format.channels, out.data() + at);
    return;
  }
  stereo_.resize(frames * 2);
  MixToStereo(in, frames, format.channels, stereo_.data());
  if (resampler_ == nullptr || resampler_->inputRate() != format.rate) {
    if (resampler_ != nullptr) {
      resampler_->drain(out);
    }
    resampler_ = std::make_unique<Resampler>(format.rate, outputformat::Rate);
    // When libsoxr cannot be set up, the source ends and these frames are dropped.
    if (!resampler_->valid()) {
      resampler_.reset();
      ended_ = true;
      return;
    }
  }
  resampler_->process(stereo_.data(), frames, out);
}

void SourcePipeline::finish(std::vector<float>& out) {
  if (resampler_ != nullptr) {
    resampler_->drain(out);
  }
  ended_ = true;
}

bool SourcePipeline::seek(std::uint64_t outputFrame) {
  const SourceFormat format = decoder_->format();
  if (format.rate <= 0) {
    return false;
  }
  // Example: output frame 44100 with a 48000 Hz source seeks to source frame 48000.
  const auto sourceFrame = static_cast<std::uint64_t>(
      std::llround(static_cast<double>(outputFrame) * format.rate / outputformat::Rate));
  if (!decoder_->seek(sourceFrame)) {
    return false;
  }
  // Filter history from before the seek is cleared so it does not bleed into the new position.
  // ended_ is reset so a source seeked back after its end plays again.
  if (resampler_ != nullptr) {
    resampler_->clear();
  }
  equalizer_.reset();
  ended_ = false;
  return true;
}

std::uint64_t OutputLengthFrames(const Decoder& decoder) {
  const std::int64_t frames = decoder.lengthFrames();
  const int rate = decoder.format().rate;
  if (frames <= 0 || rate <= 0) {
    return 0;
  }
  // Example: 96000 frames at 48000 Hz give 88200 output frames.
  return static_cast<std::uint64_t>(
      std::llround(static_cast<double>(frames) * outputformat::Rate / rate));
}

}  // namespace tonaro::audiolib
