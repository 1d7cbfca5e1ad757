// The MPEG probe of local files and the codec sniffer of network streams,
// over the same bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "audio/lib/decoders/MpegProbe.h"
#include "audio/lib/net/CodecSniff.h"

using namespace tonaro::audiolib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t tag = Id3v2TagSize(data, size);
  FUZZ_CHECK(tag == 0 || tag >= 10);

  for (bool wholeFile : {false, true}) {
    if (const auto start = FindMpegFrames(data, size, wholeFile)) {
      FUZZ_CHECK(*start + 4 <= size);
      const auto first = ParseMpegFrameHeader(data + *start);
      FUZZ_CHECK(first.has_value());
      FUZZ_CHECK(first->frameBytes >= 4 && first->frameBytes <= 2881);
      FUZZ_CHECK(first->sampleRate >= 8000 && first->sampleRate <= 48000);
      FUZZ_CHECK(first->bitRateKbps > 0);
    }
  }
  // The strict probe's four frames in a row are also three for the sniffer.
  if (FindMpegFrames(data, std::min<std::size_t>(size, 8192), false)) {
    FUZZ_CHECK(SniffCodec(std::string_view(reinterpret_cast<const char*>(data), size)) !=
               StreamCodec::Unknown);
  }

  const std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  (void)CodecFromContentType(text);
  return 0;
}
