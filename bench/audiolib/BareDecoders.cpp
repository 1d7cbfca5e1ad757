/*
 * Decodes a whole file straight through one decoder library and counts the frames it yields, with
 * one function per library (mpg123, vorbisfile, libsndfile, libopenmpt) and no shared state. Each
 * opens its own handle, reads into a buffer it reuses until the library reports the end or an
 * error, then frees the handle. Each returns 0 when the file cannot be opened. The libsndfile one
 * reaches the library through a function table from the test fixtures and also returns 0 when that
 * table has no open function.
 */
#include "BareDecoders.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "audiolib/Fixtures.h"

namespace tonaro::bench {

std::uint64_t BareMpg123(const std::string& path) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT, 0.0);
  std::uint64_t frames = 0;
  if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    // Room for 1152 stereo frames of floats.
    std::vector<float> buffer(1152 * 2);
    for (;;) {
      std::size_t done = 0;
      const int status = mpg123_read(handle, buffer.data(), buffer.size() * sizeof(float), &done);
      // Bytes become frames per channel: 9216 bytes of stereo float is 9216 / (4 × 2) = 1152
      // frames.
      frames += done / (sizeof(float) * static_cast<std::size_t>(channels));
      // A format change keeps the loop reading; any other status, including the end of the stream,
      // stops it.
      if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
        break;
      }
    }
    mpg123_close(handle);
  }
  mpg123_delete(handle);
  return frames;
}

std::uint64_t BareVorbisfile(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) {
    return 0;
  }
  std::uint64_t frames = 0;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    // The count returned is frames per channel, at most 4096, and pcm points at arrays held by the
    // decoder.
    const long got = ov_read_float(&file, &pcm, 4096, &link);
    // A hole is a gap in the data, not the end, so reading goes on.
    if (got == OV_HOLE) {
      continue;
    }
    // Zero marks the end and a negative value an error; both stop the count.
    if (got <= 0) {
      break;
    }
    frames += static_cast<std::uint64_t>(got);
  }
  ov_clear(&file);
  return frames;
}

// libsndfile and libopenmpt are not linked (the program loads them when it
// needs them): reading by path goes through the test fixtures' lookup, the
// module through the program's forwarders.
std::uint64_t BareSndfile(const std::string& path) {
  const testsupport::SndfilePathApi& sf = testsupport::SndfilePath();
  if (sf.open == nullptr) {
    return 0;
  }
  SF_INFO info{};
  SNDFILE* file = sf.open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    return 0;
  }
  std::vector<float> buffer(1152 * static_cast<std::size_t>(info.channels));
  std::uint64_t frames = 0;
  for (;;) {
    // The count is in frames, so the buffer holds 1152 × channels floats.
    const sf_count_t got = sf.readf_float(file, buffer.data(), 1152);
    if (got <= 0) {
      break;
    }
    frames += static_cast<std::uint64_t>(got);
  }
  sf.close(file);
  return frames;
}

std::uint64_t BareOpenmpt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable path leaves the vector empty, and module creation is then expected to fail.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) {
    return 0;
  }
  std::vector<float> buffer(1152 * 2);
  std::uint64_t frames = 0;
  for (;;) {
    // Renders stereo at 44100 Hz whatever the module, so the count is output frames, and 0 means
    // the module has ended.
    const std::size_t got =
        openmpt_module_read_interleaved_float_stereo(module, 44100, 1152, buffer.data());
    if (got == 0) {
      break;
    }
    frames += got;
  }
  openmpt_module_destroy(module);
  return frames;
}

}  // namespace tonaro::bench
