/*
 * Wraps UrlDecoder in two ways of opening a network stream: OpenUrlDecoder blocks until it is
 * playable, while UrlConnect lets the caller poll its progress and take the decoder once it is
 * Ready.
 */
#include "audio/lib/net/OpenUrl.h"

#include "audio/lib/net/UrlDecoder.h"

namespace tonaro::audiolib {

std::unique_ptr<Decoder> OpenUrlDecoder(const std::string& url, const UrlOptions& options) {
  auto decoder = std::make_unique<UrlDecoder>(url, options);
  if (!decoder->waitUntilPlayable()) return nullptr;
  return decoder;
}

UrlConnect::UrlConnect(const std::string& url, const UrlOptions& options)
    : decoder_(std::make_unique<UrlDecoder>(url, options)) {}

UrlConnect::~UrlConnect() = default;

UrlConnect::Progress UrlConnect::progress() const {
  // After take() the decoder is gone, so a UrlConnect that has been taken reports Failed.
  if (!decoder_) return Progress::Failed;
  switch (decoder_->progress()) {
    case UrlDecoder::Progress::Ready:
      return Progress::Ready;
    case UrlDecoder::Progress::Failed:
      return Progress::Failed;
    case UrlDecoder::Progress::Connecting:
      break;
  }
  return Progress::Connecting;
}

std::unique_ptr<Decoder> UrlConnect::take() {
  // Ownership moves only when Ready; any other state leaves the decoder in place.
  if (progress() != Progress::Ready) return nullptr;
  return std::move(decoder_);
}

std::optional<std::string> UrlConnect::tags(int type) const {
  return decoder_ ? decoder_->tags(type) : std::nullopt;
}

}  // namespace tonaro::audiolib
