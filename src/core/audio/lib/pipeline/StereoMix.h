#pragma once

#include <cstddef>

namespace tonaro::audiolib {

// Turns `frames` interleaved frames of `channels` channels into stereo:
// stereo is copied, mono doubled, and further channels are shared between
// both sides at half weight, normalised so that full scale stays full scale.
void MixToStereo(const float* in, std::size_t frames, int channels, float* out);

}  // namespace tonaro::audiolib
