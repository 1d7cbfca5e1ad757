// The ICY metadata demuxer with reads split where the input says. Input: two
// bytes of metaint (0 = none), one byte per read giving its size (a size byte
// of 0 ends the list), then the stream. Fed whole or in those pieces, the
// stream must give the same audio and the same metadata.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "audio/lib/net/IcyDemuxer.h"

using tonaro::audiolib::IcyDemuxer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t metaInt = (std::size_t{data[0]} << 8 | data[1]) % 2048;
  std::size_t pos = 2;
  std::vector<std::size_t> reads;
  while (pos < size && data[pos] != 0) reads.push_back(data[pos++]);
  if (pos < size) ++pos;
  const char* stream = reinterpret_cast<const char*>(data + pos);
  const std::size_t streamSize = size - pos;

  IcyDemuxer whole(metaInt);
  std::string wholeAudio;
  whole.feed(stream, streamSize, wholeAudio);

  IcyDemuxer split(metaInt);
  std::string splitAudio;
  std::size_t at = 0;
  std::size_t next = 0;
  while (at < streamSize) {
    const std::size_t n =
        reads.empty() ? streamSize - at : std::min(reads[next++ % reads.size()], streamSize - at);
    const std::size_t before = splitAudio.size();
    const bool changed = split.feed(stream + at, n, splitAudio);
    FUZZ_CHECK(splitAudio.size() - before <= n);
    if (changed) FUZZ_CHECK(split.latestMetadata().has_value());
    at += n;
  }

  FUZZ_CHECK(splitAudio == wholeAudio);
  FUZZ_CHECK(split.latestMetadata() == whole.latestMetadata());
  FUZZ_CHECK(split.pastFirstBlock() == whole.pastFirstBlock());
  if (const auto& text = whole.latestMetadata()) {
    FUZZ_CHECK(!text->empty() && text->size() <= 255 * 16);
    FUZZ_CHECK(text->find('\0') == std::string::npos);
  }
  if (metaInt == 0) FUZZ_CHECK(wholeAudio.size() == streamSize);
  return 0;
}
