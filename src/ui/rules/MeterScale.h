#pragma once

// The one scale every meter of the windows reads: a peak level as the engine
// gives it, turned into a meter value 0..100 on a decibel scale.

#include <cstdint>

namespace tonaro::ui {

// A full-scale sample's peak as the audio library reports it (0 dBFS).
inline constexpr std::int32_t kFullScalePeak = 32768;
// The meter's floor. Music's quiet passages sit around -40 to -50 dBFS and
// still show; below -60 dBFS is the decoder's dither and the hiss of a
// recording, which should leave the bars at rest. 60 dB over 100 steps is
// 0.6 dB a step, finer than the ear tells apart.
inline constexpr int kMeterFloorDb = -60;

// 0 at or below the floor, 100 at full scale and above (the level type runs
// to 65535, +6 dBFS, which no sample reaches), linear in decibels between,
// rounded to the nearest step.
int MeterValue(std::int32_t peakLevel);

}  // namespace tonaro::ui
