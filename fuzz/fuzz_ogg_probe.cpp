// The Ogg codec probe that sends Ogg files and streams to their decoders,
// over any bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "audio/lib/decoders/OggProbe.h"

using namespace tonaro::audiolib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const OggCodec codec = ProbeOggCodec(data, size);
  const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
  FUZZ_CHECK((codec == OggCodec::NotOgg) == !ogg);
  // A codec is named only from a whole page header with its lacing values.
  if (codec != OggCodec::NotOgg && codec != OggCodec::Unknown) {
    FUZZ_CHECK(size >= 27u + data[26]);
  }
  // More bytes never change what a whole first packet said.
  for (std::size_t cut = 0; cut <= size && cut < 64; ++cut) {
    const OggCodec shorter = ProbeOggCodec(data, cut);
    FUZZ_CHECK(shorter == OggCodec::NotOgg || shorter == OggCodec::Unknown || shorter == codec);
  }
  return 0;
}
