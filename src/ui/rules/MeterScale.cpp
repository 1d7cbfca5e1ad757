#include "rules/MeterScale.h"

#include <cmath>

namespace tonaro::ui {

// Converts the peak to decibels, then maps it linearly onto 0..100. A half-scale peak of 16384 is
// about -6.02 dBFS, which gives 90.
int MeterValue(std::int32_t peakLevel) {
  if (peakLevel <= 0) return 0;
  if (peakLevel >= kFullScalePeak) return 100;
  const double dbfs = 20.0 * std::log10(double(peakLevel) / double(kFullScalePeak));
  const long value = std::lround(100.0 * (1.0 - dbfs / kMeterFloorDb));
  return value < 0 ? 0 : int(value);
}

}  // namespace tonaro::ui
