#pragma once

// The per-sample loops of the device callback, written in fixed runs of
// lanes so that the compiler turns them into vector code also at -O2.

#include <cstddef>

namespace tonaro::audiolib {

// out[i] += in[i] * gain; the two must not overlap.
void AddScaled(float* out, const float* in, std::size_t samples, float gain);
// Clamps every sample to -1..1.
void ClampToUnit(float* samples, std::size_t count);
// Raises `left` and `right` to the largest magnitudes of `frames` stereo frames.
void RaiseStereoPeaks(const float* stereo, std::size_t frames, float& left, float& right);

}  // namespace tonaro::audiolib
