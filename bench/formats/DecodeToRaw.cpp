// formats_decode FILE OUT: decodes FILE as the player opens a local file
// (by content, through the same decoders) and writes its frames, interleaved
// 32-bit floats at the file's own rate, to OUT (/dev/null to time it). Says
// "rate channels length-frames frames-written" on stdout.

#include <cstdio>
#include <vector>

#include "audio/lib/decoders/ByteSource.h"
#include "audio/lib/decoders/OpenFileDecoder.h"

int main(int argc, char** argv) {
  using namespace tonaro::audiolib;
  if (argc != 3) {
    std::fprintf(stderr, "usage: formats_decode FILE OUT\n");
    return 2;
  }
  auto decoder = OpenStreamDecoder(OpenFileSource(argv[1], 0, 0));
  if (decoder == nullptr) {
    std::fprintf(stderr, "%s: no decoder takes it\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) return 1;
  const SourceFormat format = decoder->format();
  std::vector<float> buffer(4096 * static_cast<std::size_t>(format.channels));
  unsigned long long frames = 0;
  for (;;) {
    const ReadResult got = decoder->read(buffer.data(), 4096);
    std::fwrite(buffer.data(), sizeof(float),
                got.frames * static_cast<std::size_t>(format.channels), out);
    frames += got.frames;
    if (got.ended) break;
  }
  std::fclose(out);
  std::printf("%d %d %lld %llu\n", format.rate, format.channels,
              static_cast<long long>(decoder->lengthFrames()), frames);
  return 0;
}
