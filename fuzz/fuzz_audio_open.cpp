// Local audio opening through the real decoders: the bytes are written to a
// file, opened as a stream and as a module the way the library's
// StreamCreateFile and MusicLoad do, and at most two seconds of each are
// played through the pipeline (resampler, equalizer, ring, mixer). The last
// input byte, when odd, first seeks to the middle.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "FuzzCheck.h"
#include "audio/lib/OfflineRenderer.h"
#include "audio/lib/decoders/OpenFileDecoder.h"

using namespace tonaro::audiolib;

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    // Named like a song; unique, as several fuzzers may run at once.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("tonaro-fuzz-audio-" + std::to_string(std::random_device{}()) + ".mp3"))
                              .string();
    static std::string forExit = p;
    std::atexit([] { std::remove(forExit.c_str()); });
    return p;
  }();
  return path;
}

void Play(std::unique_ptr<Decoder> decoder, bool seekToMiddle) {
  if (decoder == nullptr) return;
  const SourceFormat format = decoder->format();
  FUZZ_CHECK(format.rate > 0 && format.channels > 0);
  const std::int64_t length = decoder->lengthFrames();
  if (seekToMiddle && length > 0) decoder->seek(static_cast<std::uint64_t>(length / 2));
  OfflineRenderer renderer(std::move(decoder));
  const std::uint64_t bound = 2 * tonaro::outputformat::Rate;
  FUZZ_CHECK(renderer.renderToEnd(bound) <= bound + OfflineRenderer::kPeriodFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;

  const bool seekToMiddle = size > 0 && (data[size - 1] & 1) != 0;
  Play(OpenStreamDecoder(OpenFileSource(path, 0, 0)), seekToMiddle);
  Play(OpenModuleSourceDecoder(OpenFileSource(path, 0, 0)), seekToMiddle);
  return 0;
}
