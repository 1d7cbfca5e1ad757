// The callback's vector-friendly loops against the plain per-sample rule,
// for lengths around their lane runs (the tails are handled apart).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "audio/lib/pipeline/SampleOps.h"

namespace tonaro::audiolib {
namespace {

const std::size_t kLengths[] = {0, 1, 2, 15, 16, 17, 31, 33, 4096, 4099};

std::vector<float> Noise(std::size_t count, unsigned seed, float scale) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-scale, scale);
  std::vector<float> samples(count);
  for (float& sample : samples) {
    sample = value(random);
  }
  return samples;
}

TEST(SampleOpsTest, AddScaledAddsEverySampleTimesTheGain) {
  for (std::size_t length : kLengths) {
    const std::vector<float> in = Noise(length, 1, 1.0f);
    std::vector<float> out = Noise(length, 2, 1.0f);
    std::vector<float> expected = out;
    for (std::size_t i = 0; i < length; ++i) {
      expected[i] += in[i] * 0.3f;
    }
    AddScaled(out.data(), in.data(), length, 0.3f);
    EXPECT_EQ(out, expected) << length;
  }
}

TEST(SampleOpsTest, ClampKeepsTheUnitRangeAndNothingElseChanges) {
  for (std::size_t length : kLengths) {
    std::vector<float> samples = Noise(length, 3, 2.0f);
    if (length > 2) {
      samples[length - 1] = std::numeric_limits<float>::infinity();
      samples[length / 2] = -std::numeric_limits<float>::infinity();
    }
    std::vector<float> expected = samples;
    for (float& sample : expected) {
      sample = std::clamp(sample, -1.0f, 1.0f);
    }
    ClampToUnit(samples.data(), length);
    EXPECT_EQ(samples, expected) << length;
  }
  float nan = std::numeric_limits<float>::quiet_NaN();
  ClampToUnit(&nan, 1);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(SampleOpsTest, PeaksKeepLeftAndRightApartAndOnlyRise) {
  for (std::size_t length : kLengths) {
    const std::size_t frames = length / 2;
    std::vector<float> stereo = Noise(frames * 2, 4, 0.5f);
    if (frames > 0) {
      stereo[2 * (frames - 1)] = -0.9f;  // the loudest left sits in the last frame (a tail)
      stereo[1] = 0.7f;                  // the loudest right in the first
    }
    float left = 0.1f;
    float right = 0.8f;  // already louder than anything on the right
    RaiseStereoPeaks(stereo.data(), frames, left, right);
    EXPECT_FLOAT_EQ(left, frames > 0 ? 0.9f : 0.1f) << length;
    EXPECT_FLOAT_EQ(right, 0.8f) << length;
  }
}

}  // namespace
}  // namespace tonaro::audiolib
