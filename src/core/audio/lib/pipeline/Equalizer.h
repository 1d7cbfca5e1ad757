#pragma once

// The peaking bands of one channel, applied to 44100 Hz stereo.

#include <cstddef>
#include <vector>

#include "audio/AudioLibrary.h"

namespace tonaro::audiolib {

// One peaking biquad (the audio-EQ cookbook's peakingEQ) on both sides.
class PeakingBand {
 public:
  explicit PeakingBand(int rate) : rate_(rate) {}

  // Takes the parameters after clamping them to what the band can do;
  // false (and no change) for values that are not numbers.
  bool setParameters(const ParamEqParameters& params);
  const ParamEqParameters& parameters() const { return params_; }
  // A band at 0 dB is bypassed: it leaves the samples exactly as they are.
  bool active() const { return params_.gainDb != 0.0f; }
  void process(float* stereo, std::size_t frames);
  void reset();

 private:
  int rate_;
  ParamEqParameters params_{1000.0f, 12.0f, 0.0f};
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_[2] = {}, x2_[2] = {}, y1_[2] = {}, y2_[2] = {};
};

class Equalizer {
 public:
  explicit Equalizer(int rate) : rate_(rate) {}
  // Index of the new band (at 0 dB, so inactive).
  std::size_t addBand();
  std::size_t bandCount() const { return bands_.size(); }
  bool setParameters(std::size_t band, const ParamEqParameters& params);
  bool parameters(std::size_t band, ParamEqParameters& params) const;
  void process(float* stereo, std::size_t frames);
  void reset();

 private:
  int rate_;
  std::vector<PeakingBand> bands_;
};

}  // namespace tonaro::audiolib
