// The tests' one-line tone file: apart from Tone.cpp because it reports
// through GoogleTest, which the benchmarks that share Tone.cpp do not link.

#include <gtest/gtest.h>

#include "support/Tone.h"

namespace tonaro::testsupport {

std::string WriteToneWav(const std::string& path, double seconds, double amplitude, int subformat) {
  SineSpec sine;
  sine.frames = static_cast<std::int64_t>(seconds * sine.rate);
  sine.amplitude = amplitude;
  EXPECT_TRUE(WriteSineSndfile(path, sine, SF_FORMAT_WAV | subformat)) << path;
  return path;
}

}  // namespace tonaro::testsupport
