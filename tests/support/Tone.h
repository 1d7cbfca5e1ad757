#pragma once

// Sine tones that the tests write themselves, in any format libsndfile
// writes (WAV in its PCM, float and ADPCM forms among them).

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LazyLibrary.h"

namespace tonaro::testsupport {

struct SineSpec {
  int rate = 44100;
  int channels = 2;
  std::int64_t frames = 44100;
  double frequency = 1000.0;
  double amplitude = 0.5;
  // Added white noise (peak), so that encoders have work as with music.
  double noise = 0.0;
};

// The tone's samples, interleaved, the same value on every channel. The
// noise is drawn from a fixed seed: the same spec gives the same samples.
std::vector<float> SineSamples(const SineSpec& sine);

// libsndfile's functions for files by path, which the program does not
// call: looked up in the library, as the program loads it, so that no test
// links libsndfile beside the program's forwarders of it. Null members when
// it cannot be loaded.
#define TONARO_SNDFILE_PATH_FUNCTIONS(FORWARD, TABLE) \
  TABLE(sf_, open) TABLE(sf_, writef_float) TABLE(sf_, readf_float) TABLE(sf_, close)
TONARO_LAZY_TABLE(SndfilePathApi, TONARO_SNDFILE_PATH_FUNCTIONS);
const SndfilePathApi& SndfilePath();

// `format`: libsndfile's, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16. False on
// failure.
bool WriteSineSndfile(const std::string& path, const SineSpec& sine, int format);

// A stereo 1 kHz tone of `seconds` at `amplitude`, written to `path` in the
// WAV format `subformat` (16-bit PCM unless told otherwise); returns `path`,
// with a test failure added when it cannot be written.
std::string WriteToneWav(const std::string& path, double seconds, double amplitude = 0.5,
                         int subformat = SF_FORMAT_PCM_16);

}  // namespace tonaro::testsupport
