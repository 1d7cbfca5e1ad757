/*
 * Runs stereo audio through a chain of peaking bands, in the order they were added. Each band
 * clamps its parameters and turns centre, bandwidth in semitones and gain into normalized
 * coefficients. It then filters left and right with separate double-precision state, and leaves
 * samples untouched while active() is false.
 */
#include "audio/lib/pipeline/Equalizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tonaro::audiolib {

namespace {
constexpr float kMinCenterHz = 20.0f;
constexpr float kMinBandwidth = 0.5f;   // semitones
constexpr float kMaxBandwidth = 36.0f;  // three octaves
constexpr float kMaxGainDb = 15.0f;
}  // namespace

bool PeakingBand::setParameters(const ParamEqParameters& params) {
  if (!std::isfinite(params.centerHz) || !std::isfinite(params.bandwidthSemitones) ||
      !std::isfinite(params.gainDb)) {
    return false;
  }
  const bool wasActive = active();
  // Above a third of the rate the band's shape is squeezed by the Nyquist limit.
  const float maxCenter = std::nextafter(static_cast<float>(rate_) / 3.0f, 0.0f);
  // The centre is clamped from 20 Hz to just under a third of the rate, which is under 16000 Hz at
  // 48000 Hz.
  params_.centerHz = std::clamp(params.centerHz, kMinCenterHz, maxCenter);
  params_.bandwidthSemitones = std::clamp(params.bandwidthSemitones, kMinBandwidth, kMaxBandwidth);
  params_.gainDb = std::clamp(params.gainDb, -kMaxGainDb, kMaxGainDb);

  // The amplitude is the square root of the linear gain: +6 dB gives 10^(6/40) ≈ 1.41.
  const double amplitude = std::pow(10.0, params_.gainDb / 40.0);
  const double omega = 2.0 * std::numbers::pi * params_.centerHz / rate_;
  const double octaves = params_.bandwidthSemitones / 12.0;
  // Alpha grows with the bandwidth in octaves, where 12 semitones make one octave.
  const double alpha =
      std::sin(omega) * std::sinh(std::numbers::ln2 / 2.0 * octaves * omega / std::sin(omega));
  const double a0 = 1.0 + alpha / amplitude;
  b0_ = (1.0 + alpha * amplitude) / a0;
  b1_ = -2.0 * std::cos(omega) / a0;
  b2_ = (1.0 - alpha * amplitude) / a0;
  // For this shape the feedback a1 equals the feedforward b1.
  a1_ = b1_;
  a2_ = (1.0 - alpha / amplitude) / a0;
  // History is zeroed only when the band turns active, so retuning an active band keeps its state.
  if (!wasActive && active()) {
    reset();
  }
  return true;
}

void PeakingBand::process(float* stereo, std::size_t frames) {
  if (!active()) {
    return;
  }
  for (int side = 0; side < 2; ++side) {
    // Each side's history is copied into locals for the loop and stored back afterwards.
    double x1 = x1_[side], x2 = x2_[side], y1 = y1_[side], y2 = y2_[side];
    for (std::size_t i = 0; i < frames; ++i) {
      float& sample = stereo[2 * i + static_cast<std::size_t>(side)];
      const double x = sample;
      const double y = b0_ * x + b1_ * x1 + b2_ * x2 - a1_ * y1 - a2_ * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      sample = static_cast<float>(y);
    }
    // Keep denormals out of the state in long silences.
    x1_[side] = x1;
    x2_[side] = x2;
    y1_[side] = std::abs(y1) < 1e-30 ? 0.0 : y1;
    y2_[side] = std::abs(y2) < 1e-30 ? 0.0 : y2;
  }
}

void PeakingBand::reset() {
  for (int side = 0; side < 2; ++side) {
    x1_[side] = x2_[side] = y1_[side] = y2_[side] = 0.0;
  }
}

std::size_t Equalizer::addBand() {
  bands_.emplace_back(rate_);
  return bands_.size() - 1;
}

// An out-of-range band and non-finite parameters both return false.
bool Equalizer::setParameters(std::size_t band, const ParamEqParameters& params) {
  return band < bands_.size() && bands_[band].setParameters(params);
}

bool Equalizer::parameters(std::size_t band, ParamEqParameters& params) const {
  if (band >= bands_.size()) {
    return false;
  }
  params = bands_[band].parameters();
  return true;
}

void Equalizer::process(float* stereo, std::size_t frames) {
  for (auto& band : bands_) {
    band.process(stereo, frames);
  }
}

void Equalizer::reset() {
  for (auto& band : bands_) {
    band.reset();
  }
}

}  // namespace tonaro::audiolib
