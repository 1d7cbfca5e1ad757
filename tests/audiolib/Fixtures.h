#pragma once

// Audio files made by the tests themselves: sines through libsndfile and
// libvorbisenc, MPEG through the lame encoder, modules written byte by byte.

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/LazyLibrary.h"

namespace tonaro::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const;

 private:
  std::filesystem::path dir_;
};

struct SineSpec {
  int rate = 44100;
  int channels = 2;
  std::int64_t frames = 44100;
  double frequency = 1000.0;
  double amplitude = 0.5;
  // Added white noise (peak), so that encoders have work as with music.
  double noise = 0.0;
};

// libsndfile's functions for files by path, which the program does not
// call: looked up in the library, as the program loads it, so that no test
// links libsndfile beside the program's forwarders of it. Null members when
// it cannot be loaded.
#define TONARO_SNDFILE_PATH_FUNCTIONS(FORWARD, TABLE) \
  TABLE(sf_, open) TABLE(sf_, writef_float) TABLE(sf_, readf_float) TABLE(sf_, close)
TONARO_LAZY_TABLE(SndfilePathApi, TONARO_SNDFILE_PATH_FUNCTIONS);
const SndfilePathApi& SndfilePath();

// libsndfile format, e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16. False on failure.
bool WriteSineSndfile(const std::string& path, const SineSpec& sine, int format);
bool WriteSineOgg(const std::string& path, const SineSpec& sine);
// Encodes a sine with `lame` and the given options ("" when lame is missing).
bool HaveLame();
bool WriteSineMp3(const std::string& path, const SineSpec& sine, const std::string& lameOptions);

// A 4-channel "M.K." module: one looping square-wave sample played on the
// first row, `rows` rows at speed 6 and 125 BPM (0.12 s each), then the end.
std::vector<std::uint8_t> MakeMod(int rows);
// A module with all four channels busy on every row, `orders` times the
// same 64-row pattern (7.68 s each): for measuring.
std::vector<std::uint8_t> MakeBusyMod(int orders);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace tonaro::testing

namespace tonaro::testing {
// MPEG-1 layer 1 or 2 frames at 44100 Hz, 128 kbit/s, stereo, whose bit
// allocations are all zero: valid frames that decode to silence (there is
// no layer 1/2 encoder among our packages).
std::vector<std::uint8_t> MakeSilentMpeg(int layer, int frames);
}  // namespace tonaro::testing
