/*
 * Generates sine-tone samples and writes them to sound files through libsndfile found at run time.
 * SineSamples computes one value per frame and copies it to each channel of an interleaved buffer.
 * WriteSineSndfile takes SndfilePath's function table, opens the file with the spec's rate,
 * channels and format, writes every frame in one call and closes it.
 */
#include "support/Tone.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <random>

#include "platform/LazyLibrary.h"

namespace tonaro::testsupport {

std::vector<float> SineSamples(const SineSpec& sine) {
  std::vector<float> samples(static_cast<std::size_t>(sine.frames * sine.channels));
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-sine.noise, sine.noise);
  for (std::int64_t i = 0; i < sine.frames; ++i) {
    // The phase comes from the frame index: at 1000 Hz and 44100 Hz, frame 11 gives 2π·11000/44100
    // ≈ 1.567 rad, near the peak.
    double value =
        sine.amplitude * std::sin(2.0 * std::numbers::pi * sine.frequency * i / sine.rate);
    if (sine.noise > 0.0) {
      value += noise(random);
    }
    for (int c = 0; c < sine.channels; ++c) {
      samples[static_cast<std::size_t>(i * sine.channels + c)] = static_cast<float>(value);
    }
  }
  return samples;
}

const SndfilePathApi& SndfilePath() {
  static platform::LazyTable<SndfilePathApi> library({"libsndfile.so.1"},
                                                     "test files cannot be written");
  static const SndfilePathApi none;
  const SndfilePathApi* api = library.Get();
  return api != nullptr ? *api : none;
}

bool WriteSineSndfile(const std::string& path, const SineSpec& sine, int format) {
  const SndfilePathApi& sf = SndfilePath();
  if (sf.open == nullptr) {
    return false;
  }
  SF_INFO info{};
  info.samplerate = sine.rate;
  info.channels = sine.channels;
  info.format = format;
  SNDFILE* file = sf.open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    return false;
  }
  const auto samples = SineSamples(sine);
  // Counted in frames: 44100 stereo frames read 88200 floats from the buffer.
  const sf_count_t written = sf.writef_float(file, samples.data(), sine.frames);
  sf.close(file);
  return written == sine.frames;
}

}  // namespace tonaro::testsupport
