// The response-header collector and the stream values read from it. The
// input is a server's header bytes, handed over line by line as libcurl
// does (each line with its LF).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "audio/StreamTags.h"
#include "audio/lib/net/IcyHeaders.h"

using namespace tonaro;
using namespace tonaro::audiolib;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  HeaderCollector collector;
  bool open = true;
  while (!rest.empty() && open) {
    const std::size_t lf = rest.find('\n');
    const std::size_t take = lf == std::string_view::npos ? rest.size() : lf + 1;
    open = collector.addLine(rest.substr(0, take));
    rest.remove_prefix(take);
  }
  if (!open) return 0;  // the transfer is abandoned; nothing is read

  const StreamInfo info = ParseStreamInfo(collector.lines());
  FUZZ_CHECK(info.metaInt <= kMaxMetaInt);
  for (char c : info.contentType) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));

  // The block the title code walks gives back every kept line, in order.
  std::size_t bytes = 0;
  for (const auto& line : collector.lines()) bytes += line.size() + 1;
  FUZZ_CHECK(bytes <= HeaderCollector::kMaxBytes);
  if (const auto block = collector.tagBlock()) {
    FUZZ_CHECK(HeaderLines(*block, block->size() + 1) == collector.lines());
  } else {
    FUZZ_CHECK(collector.lines().empty());
  }
  return 0;
}
