#include "audio/lib/pipeline/SampleOps.h"

#include <algorithm>
#include <cmath>

namespace tonaro::audiolib {

namespace {
// An even number (the lanes keep left and right apart) and a multiple of
// every vector width.
constexpr std::size_t kLanes = 16;
}  // namespace

void AddScaled(float* __restrict out, const float* __restrict in, std::size_t samples, float gain) {
  std::size_t i = 0;
  for (; i + kLanes <= samples; i += kLanes) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      out[i + j] += in[i + j] * gain;
    }
  }
  for (; i < samples; ++i) {
    out[i] += in[i] * gain;
  }
}

void ClampToUnit(float* samples, std::size_t count) {
  // min of max rather than std::clamp: the same values (NaN stays NaN) in
  // two vector instructions.
  const auto clamp = [](float sample) { return std::min(std::max(sample, -1.0f), 1.0f); };
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      samples[i + j] = clamp(samples[i + j]);
    }
  }
  for (; i < count; ++i) {
    samples[i] = clamp(samples[i]);
  }
}

void RaiseStereoPeaks(const float* stereo, std::size_t frames, float& left, float& right) {
  float lanes[kLanes] = {};  // even lanes left, odd right
  const std::size_t count = frames * 2;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (std::size_t j = 0; j < kLanes; ++j) {
      lanes[j] = std::max(lanes[j], std::abs(stereo[i + j]));
    }
  }
  for (; i < count; ++i) {
    lanes[i % 2] = std::max(lanes[i % 2], std::abs(stereo[i]));
  }
  for (std::size_t j = 0; j < kLanes; j += 2) {
    left = std::max(left, lanes[j]);
    right = std::max(right, lanes[j + 1]);
  }
}

}  // namespace tonaro::audiolib
