/*
 * Downmixes interleaved frames of any channel count to stereo. For stereo and mono input, `in` and
 * `out` may be the same buffer.
 */
#include "audio/lib/pipeline/StereoMix.h"

#include <cstring>

namespace tonaro::audiolib {

void MixToStereo(const float* in, std::size_t frames, int channels, float* out) {
  if (channels == 2) {
    if (in != out) {
      std::memmove(out, in, frames * 2 * sizeof(float));
    }
    return;
  }
  if (channels == 1) {
    // Backwards, so that `in` and `out` may share a buffer.
    for (std::size_t i = frames; i-- > 0;) {
      out[2 * i] = in[i];
      out[2 * i + 1] = in[i];
    }
    return;
  }
  // Keeps full scale at full scale. With 6 channels, scale is 1 / (1 + 0.5 * 4) = 1/3, and six
  // samples at 1.0 give (1 + 0.5 * 4) / 3 = 1 per side.
  const float scale = 1.0f / (1.0f + 0.5f * static_cast<float>(channels - 2));
  for (std::size_t i = 0; i < frames; ++i) {
    const float* frame = in + i * static_cast<std::size_t>(channels);
    float shared = 0.0f;
    for (int c = 2; c < channels; ++c) {
      shared += frame[c];
    }
    const float left = (frame[0] + 0.5f * shared) * scale;
    const float right = (frame[1] + 0.5f * shared) * scale;
    out[2 * i] = left;
    out[2 * i + 1] = right;
  }
}

}  // namespace tonaro::audiolib
