#include "audio/lib/net/OpenUrl.h"

namespace tonaro::audiolib {

// Network streams are not built yet: every address fails to open.
std::unique_ptr<Decoder> OpenUrlDecoder(const std::string&, const UrlOptions&) { return nullptr; }

}  // namespace tonaro::audiolib
