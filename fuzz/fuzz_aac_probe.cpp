// The AAC recognisers over any bytes: the ADTS header parser, the search for
// runs of frames that the .aac files, the station decoder and the stream
// sniffing rely on, and the MP4/ADTS file probe.

#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "audio/lib/decoders/AacProbe.h"
#include "audio/lib/net/CodecSniff.h"

using namespace tonaro::audiolib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto header = ParseAdtsHeader(data, size)) {
    FUZZ_CHECK(size >= 7);
    FUZZ_CHECK(header->headerBytes == 7 || header->headerBytes == 9);
    FUZZ_CHECK(header->frameBytes > header->headerBytes && header->frameBytes < 8192);
    FUZZ_CHECK(header->sampleRate >= 7350 && header->sampleRate <= 96000);
    FUZZ_CHECK(header->blocks >= 1 && header->blocks <= 4);
    FUZZ_CHECK(SameAdtsStream(*header, *header));
  }
  for (int framesInARow = 1; framesInARow <= 3; ++framesInARow) {
    const auto start = FindAdtsRun(data, size, 0, size, framesInARow);
    if (!start) continue;
    // The run starts within the bytes, on a header whose frame lies within them.
    FUZZ_CHECK(*start < size);
    const auto first = ParseAdtsHeader(data + *start, size - *start);
    FUZZ_CHECK(first.has_value());
    FUZZ_CHECK(first->frameBytes <= size - *start);
    // Searching from where it starts finds it again.
    FUZZ_CHECK(FindAdtsRun(data, size, *start, size, framesInARow) == start);
  }
  const std::size_t tag = Id3v2TagBytes(data, size);
  FUZZ_CHECK(tag == 0 || tag >= 10);
  const AacContainer container = ProbeAacContainer(data, size, size);
  if (container == AacContainer::Mp4) FUZZ_CHECK(LooksLikeMp4(data, size));
  // A prefix may only say less than the whole did: what it saw is there in
  // the whole too.
  const AacContainer prefix = ProbeAacContainer(data, size / 2, size);
  FUZZ_CHECK(prefix == AacContainer::None || prefix == container);
  const StreamCodec sniffed =
      SniffCodec(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(sniffed != StreamCodec::Refused);
  return 0;
}
