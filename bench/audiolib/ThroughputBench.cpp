// Decoding throughput of each format: the bare decoder library against the
// library's whole path (decoder, conversion, resampler, ten equalizer bands,
// ring buffer, mixer), pulled as fast as it goes without the device clock.
// Prints one line per format with the best of several runs and the ratio.

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "BareDecoders.h"
#include "audio/lib/OfflineRenderer.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audiolib/Fixtures.h"

namespace {

using namespace tonaro;

// Each side of each format is timed this many times, and the fastest run is kept.
constexpr int kRuns = 5;
// Length of every generated fixture, in seconds of audio.
constexpr double kSeconds = 20.0;
constexpr float kCenters[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};

// Best times of two pieces of work, run by turns so that both meet the
// same load on a shared machine.
template <typename First, typename Second>
std::pair<double, double> BestSeconds(First first, Second second) {
  auto time = [](auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Starting at 1e9 s makes the first run always the best so far.
  double bestFirst = 1e9, bestSecond = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    // Timing the two by turns within one loop, rather than all of one then all of the other, is
    // what spreads a shared machine's load over both.
    bestFirst = std::min(bestFirst, time(first));
    bestSecond = std::min(bestSecond, time(second));
  }
  return {bestFirst, bestSecond};
}

std::uint64_t WholePath(const std::string& path, bool module) {
  // Both 0 arguments are passed to the library's own file opening, as the player would pass them.
  auto source = audiolib::OpenFileSource(path, 0, 0);
  auto decoder = module ? audiolib::OpenModuleSourceDecoder(std::move(source))
                        : audiolib::OpenStreamDecoder(std::move(source));
  if (decoder == nullptr) {
    return 0;
  }
  audiolib::OfflineRenderer renderer(std::move(decoder));
  // The ten bands the player installs, at 0 dB as it leaves them.
  for (float centre : kCenters) {
    const auto band = renderer.channel().addEqBand();
    renderer.channel().setEqBand(*band, {centre, 3.0f, 0.0f});
  }
  // The argument is 20 × 4 × 44100 = 3,528,000 frames, four times a fixture's length at 44.1 kHz.
  return renderer.renderToEnd(static_cast<std::uint64_t>(kSeconds * 4 * 44100));
}

// One row of the table, holding the fixture path, the bare decoder used as the yardstick, and
// whether WholePath should take the module decoder.
struct Format {
  const char* name;
  std::string path;
  std::function<std::uint64_t(const std::string&)> bare;
  bool module;
  // Only rows with this set can make the program exit 1 on a ratio above 1.3.
  bool bound;  // held to 1.3 x the bare decoder
};

// Twenty seconds of a 440 Hz sine with noise at the given rate: at 48000 Hz that is 960,000
// frames.
testsupport::SineSpec Music(int rate) {
  testsupport::SineSpec sine;
  sine.rate = rate;
  sine.frames = static_cast<std::int64_t>(kSeconds * rate);
  sine.frequency = 440.0;
  sine.amplitude = 0.4;
  sine.noise = 0.2;
  return sine;
}

}  // namespace

int main() {
  testsupport::TempFolder dir;
  std::vector<Format> formats = {
      {"MP3 320k 44.1k", dir.File("a.mp3"), bench::BareMpg123, false, true},
      {"Ogg q4 44.1k", dir.File("a.ogg"), bench::BareVorbisfile, false, true},
      {"MOD 4ch 44.1k", dir.File("a.mod"), bench::BareOpenmpt, true, true},
      {"WAV 16-bit 44.1k", dir.File("a.wav"), bench::BareSndfile, false, false},
      {"WAV 16-bit 48k", dir.File("b.wav"), bench::BareSndfile, false, false},
      {"MP3 320k 48k", dir.File("b.mp3"), bench::BareMpg123, false, false},
      {"Ogg q4 22.05k mono", dir.File("b.ogg"), bench::BareVorbisfile, false, false},
      {"FLAC 16-bit 44.1k", dir.File("a.flac"), bench::BareSndfile, false, true},
      {"Opus 48k", dir.File("a.opus"), bench::BareSndfile, false, true},
  };
  // The && chain stops at the first file that cannot be written, and each index must match the row
  // order above.
  bool made = testsupport::WriteSineMp3(formats[0].path, Music(44100), "-b 320") &&
              testsupport::WriteSineOgg(formats[1].path, Music(44100)) &&
              testsupport::WriteBytes(formats[2].path, testsupport::MakeBusyMod(3)) &&
              testsupport::WriteSineSndfile(formats[3].path, Music(44100),
                                            SF_FORMAT_WAV | SF_FORMAT_PCM_16) &&
              testsupport::WriteSineSndfile(formats[4].path, Music(48000),
                                            SF_FORMAT_WAV | SF_FORMAT_PCM_16) &&
              testsupport::WriteSineMp3(formats[5].path, Music(48000), "-b 320");
  // Music leaves the channel count alone, so the mono fixture sets it afterwards.
  auto mono = Music(22050);
  mono.channels = 1;
  made =
      made && testsupport::WriteSineOgg(formats[6].path, mono) &&
      testsupport::WriteSineSndfile(formats[7].path, Music(44100),
                                    SF_FORMAT_FLAC | SF_FORMAT_PCM_16) &&
      testsupport::WriteSineSndfile(formats[8].path, Music(48000), SF_FORMAT_OGG | SF_FORMAT_OPUS);
  // Exit 2 is kept for setup failures, apart from exit 1 for a missed bound.
  if (!made) {
    std::fprintf(stderr, "could not make the files (is lame installed?)\n");
    return 2;
  }

  std::printf("%-20s %12s %12s %8s %10s\n", "format", "bare ms", "library ms", "ratio",
              "x realtime");
  bool withinBounds = true;
  for (const auto& format : formats) {
    std::uint64_t bareFrames = 0, pathFrames = 0;
    const auto [bare, path] =
        BestSeconds([&] { bareFrames = format.bare(format.path); },
                    [&] { pathFrames = WholePath(format.path, format.module); });
    // A ratio above 1 means the library's whole path is slower than the bare decoder.
    const double ratio = path / bare;
    // Frames from the library's path are counted at 44100 Hz whatever the file's rate, so x
    // realtime is audio seconds over the best library time.
    const double audioSeconds = static_cast<double>(pathFrames) / 44100.0;
    std::printf("%-20s %12.2f %12.2f %8.2f %10.0f%s\n", format.name, bare * 1e3, path * 1e3, ratio,
                audioSeconds / path,
                format.bound ? (ratio <= 1.3 ? "  (bound 1.3: ok)" : "  (bound 1.3: OVER)") : "");
    // A zero frame count from either side fails the run even when the ratio looks fine, since a
    // failed decode would time as fast.
    if (bareFrames == 0 || pathFrames == 0) {
      std::printf("  decoding failed\n");
      withinBounds = false;
    }
    // Unbounded rows only fail through a decoding failure, never on their ratio.
    withinBounds = withinBounds && (!format.bound || ratio <= 1.3);
  }
  return withinBounds ? 0 : 1;
}
