#pragma once

// Network sources for the real library: HTTP(S) and FTP through libcurl with
// ICY metadata removed and kept as tags.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/lib/Decoder.h"

namespace tonaro::audiolib {

struct UrlOptions {
  bool wantMetadata = false;  // send "Icy-MetaData: 1"
  std::string extraCaFile;  // extra CA certificate file to trust (tests); empty: system store only
  // A live stream that drops is connected again after each of these waits
  // in turn (the gap plays as silence) before it ends; empty: it ends at once.
  std::vector<std::chrono::milliseconds> reconnectWaits{std::chrono::milliseconds(500),
                                                        std::chrono::milliseconds(1000),
                                                        std::chrono::milliseconds(2000)};
  // How long a connection may take from connecting to its first audio.
  std::chrono::milliseconds firstAudioTimeout{5000};
  // A stream that has been asked for audio in vain this long (since the last
  // audio it gave, tries to connect again included) ends for good.
  std::chrono::milliseconds silenceLimit{7000};
};

// Connects and returns once the stream is playable (headers received, codec
// known, first audio decoded), or nullptr when it failed or a deadline passed.
std::unique_ptr<Decoder> OpenUrlDecoder(const std::string& url, const UrlOptions& options);

class UrlDecoder;

// A stream being connected on threads of its own while the caller goes on:
// it becomes Ready or Failed by itself, within the same deadlines as
// OpenUrlDecoder(). Destroying it cancels the connection.
class UrlConnect {
 public:
  UrlConnect(const std::string& url, const UrlOptions& options);
  ~UrlConnect();
  UrlConnect(const UrlConnect&) = delete;
  UrlConnect& operator=(const UrlConnect&) = delete;

  enum class Progress { Connecting, Ready, Failed };
  Progress progress() const;
  // The playable stream, once Ready; afterwards this holds nothing.
  std::unique_ptr<Decoder> take();
  // The tags the stream has so far.
  std::optional<std::string> tags(int type) const;

 private:
  std::unique_ptr<UrlDecoder> decoder_;
};

}  // namespace tonaro::audiolib
