/*
 * Wraps a libsoxr resampler for interleaved stereo float at high quality. process() appends output
 * to a growing vector, and drain() flushes the tail the filter still holds back.
 */
#include "audio/lib/pipeline/Resampler.h"

#include <soxr.h>

#include <cmath>

namespace tonaro::audiolib {

Resampler::Resampler(int inputRate, int outputRate)
    : inputRate_(inputRate), ratio_(static_cast<double>(outputRate) / inputRate) {
  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_ = soxr_create(inputRate, outputRate, 2, &error, &io, &quality, nullptr);
  // A failed creation leaves soxr_ null, which valid() reports.
  if (error != nullptr) {
    soxr_delete(soxr_);
    soxr_ = nullptr;
  }
}

Resampler::~Resampler() { soxr_delete(soxr_); }

void Resampler::process(const float* in, std::size_t frames, std::vector<float>& out) {
  std::size_t offset = 0;
  while (offset < frames || frames == 0) {
    // Output room for the input left, plus 64 frames of slack. Example: 1152 frames from 48000 to
    // 44100 Hz give ceil(1058.4) + 64 = 1123 frames.
    const std::size_t room = static_cast<std::size_t>(std::ceil((frames - offset) * ratio_)) + 64;
    const std::size_t start = out.size();
    out.resize(start + room * 2);
    std::size_t used = 0;
    std::size_t made = 0;
    // A null input with 0 frames tells libsoxr the input has ended, so it flushes. The loop then
    // repeats until a call makes nothing.
    soxr_process(soxr_, frames == 0 ? nullptr : in + offset * 2, frames - offset, &used,
                 out.data() + start, room, &made);
    out.resize(start + made * 2);
    offset += used;
    if (frames == 0) {
      if (made == 0) {
        break;  // everything held back has come out
      }
    } else if (used == 0 && made == 0) {
      break;
    }
  }
}

void Resampler::drain(std::vector<float>& out) { process(nullptr, 0, out); }

void Resampler::clear() { soxr_clear(soxr_); }

}  // namespace tonaro::audiolib
