#include "audio/lib/net/OpenUrl.h"

#include "audio/lib/net/UrlDecoder.h"

namespace tonaro::audiolib {

std::unique_ptr<Decoder> OpenUrlDecoder(const std::string& url, const UrlOptions& options) {
  auto decoder = std::make_unique<UrlDecoder>(url, options);
  if (!decoder->waitUntilPlayable()) return nullptr;
  return decoder;
}

}  // namespace tonaro::audiolib
