#pragma once

// Network sources for the real library: HTTP(S) and FTP through libcurl with
// ICY metadata removed and kept as tags.

#include <cstdint>
#include <memory>
#include <string>

#include "audio/lib/Decoder.h"

namespace tonaro::audiolib {

struct UrlOptions {
  bool wantMetadata = false;  // send "Icy-MetaData: 1"
  std::string extraCaFile;    // extra CA certificate file to trust (tests); empty: system store only
};

// Connects and returns once the stream is playable (headers received, codec
// known, first audio decoded), or nullptr when it failed or a deadline passed.
std::unique_ptr<Decoder> OpenUrlDecoder(const std::string& url, const UrlOptions& options);

}  // namespace tonaro::audiolib
