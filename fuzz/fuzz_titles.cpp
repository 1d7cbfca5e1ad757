// The title and tag walk over arbitrary header and metadata blocks, through
// the engine's GetTitle on a fake library. Input: two bytes giving the length
// of the header block, the block, then the metadata text. A first byte with
// its top bit set means "no header block", the last byte 0xFF "no metadata".

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "audio/AudioEngine.h"
#include "audio/StreamTags.h"
#include "fakes/FakeAudioLibrary.h"
#include "text/AsciiText.h"

using namespace tonaro;

namespace {

// A value read for `key` comes from a header line that starts with the key
// and its colon.
bool FromHeaderLine(const std::vector<std::string>& lines, const std::string& key,
                    const std::string& value) {
  const std::string prefix = ascii::Upper(key + ":");
  for (const auto& line : lines) {
    if (ascii::StartsWith(ascii::Upper(line), prefix) && line.substr(prefix.size()) == value) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool hasHeaders = (data[0] & 0x80) == 0;
  const std::size_t headerSize =
      std::min<std::size_t>((std::size_t{data[0]} & 0x7F) << 8 | data[1], size - 2);
  const std::string block(reinterpret_cast<const char*>(data + 2), headerSize);
  const bool hasMetadata = data[size - 1] != 0xFF;
  const std::string metadata(reinterpret_cast<const char*>(data + 2 + headerSize),
                             size - 2 - headerSize);

  const std::vector<std::string> lines = HeaderLines(block);
  for (const auto& line : lines) FUZZ_CHECK(!line.empty() && line.find('\0') == std::string::npos);

  fakes::FakeAudioLibrary lib;
  lib.logging = false;
  fakes::FakeSource source;
  if (hasHeaders) source.headers = block;
  if (hasMetadata) source.metadata = metadata;
  const std::string url = "http://radio.example/live";
  lib.AddUrl(url, source);
  TAudioEngine engine(lib, nullptr);

  // Header lines hold no NUL, so no value read can equal this.
  const std::string unset("\0unset", 6);
  std::string name = unset, stationUrl = unset, streamTitle = unset;
  engine.GetStreamTags(url, name, stationUrl, streamTitle);
  FUZZ_CHECK(lib.OpenChannelCount() == 0);
  // Station values come from header lines only; a missing one keeps its value.
  const std::vector<std::string> headerLines = hasHeaders ? lines : std::vector<std::string>{};
  FUZZ_CHECK(name == unset ? FindTagLine(headerLines, "icy-name") < 0
                           : FromHeaderLine(headerLines, "icy-name", name));
  FUZZ_CHECK(stationUrl == unset ? FindTagLine(headerLines, "icy-url") < 0
                                 : FromHeaderLine(headerLines, "icy-url", stationUrl));
  // The song title is a piece of the metadata text.
  if (streamTitle != unset)
    FUZZ_CHECK(hasMetadata && std::string(metadata.c_str()).find(streamTitle) != std::string::npos);

  const std::string title = engine.GetTitle(url);
  if (name == unset) {
    FUZZ_CHECK(title == "Unknown Host");
  } else if (!name.empty()) {
    FUZZ_CHECK(
        ascii::StartsWith(title, name + " " + (stationUrl == unset ? "" : stationUrl) + " - "));
  }
  return 0;
}
