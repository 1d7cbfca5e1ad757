#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "rules/MeterScale.h"

namespace tonaro::ui {
namespace {

// The peak level of a sample `db` decibels below full scale, as the library reports it.
std::int32_t PeakAt(double db) {
  return static_cast<std::int32_t>(std::lround(kFullScalePeak * std::pow(10.0, db / 20.0)));
}

TEST(MeterValue, DecibelTable) {
  struct Case {
    const char* what;
    std::int32_t level;
    int meter;
  };
  const Case cases[] = {
      {"silence", 0, 0},
      {"one step, -90 dBFS", 1, 0},
      {"below the floor", PeakAt(-61), 0},
      {"the floor, -60 dBFS", PeakAt(-60), 0},
      {"just above the floor", PeakAt(-59.4), 1},
      {"-40 dBFS", PeakAt(-40), 33},
      {"-20 dBFS", PeakAt(-20), 67},
      {"-6 dBFS", PeakAt(-6), 90},
      {"one step below full scale", kFullScalePeak - 1, 100},
      {"full scale", kFullScalePeak, 100},
      {"past full scale", kFullScalePeak + 1, 100},
      {"the largest level", 65535, 100},
      {"a negative level", -5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MeterValue(c.level), c.meter) << c.what;
}

TEST(MeterValue, EveryLevelMapsIntoTheScaleWithoutGoingBack) {
  int previous = 0;
  for (std::int32_t level = 0; level <= 65535; ++level) {
    const int meter = MeterValue(level);
    ASSERT_GE(meter, previous) << level;
    ASSERT_LE(meter, 100) << level;
    previous = meter;
  }
  // Every step is 0.6 dB, and each is reached at its own level: none is skipped.
  for (int meter = 0; meter <= 100; ++meter) {
    EXPECT_EQ(MeterValue(PeakAt((meter - 100) * 0.6)), meter) << meter;
  }
}

}  // namespace
}  // namespace tonaro::ui
