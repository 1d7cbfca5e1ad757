#pragma once

// Separates ICY in-band metadata from the audio bytes of a stream. Every
// `metaInt` audio bytes the server inserts one length byte n and then n × 16
// bytes of metadata text (padded with NULs); n = 0 means "no change". Reads
// may split the stream anywhere, so the demuxer keeps its place between calls.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tonaro::audiolib {

class IcyDemuxer {
 public:
  // metaInt 0: the stream carries no metadata, every byte is audio.
  explicit IcyDemuxer(std::size_t metaInt);

  // Appends the audio bytes of `data` to `audio`; metadata blocks are kept.
  // Returns true when a new metadata block completed during this call.
  bool feed(const char* data, std::size_t size, std::string& audio);

  // Text of the latest non-empty metadata block, without its NUL padding.
  const std::optional<std::string>& latestMetadata() const { return latest_; }

  // True once the first metadata place has gone by (its length byte and
  // block read), also when it held nothing; always true without metadata.
  bool pastFirstBlock() const { return metaInt_ == 0 || pastFirst_; }

 private:
  enum class Part { Audio, Length, Block };
  std::size_t metaInt_;
  Part part_ = Part::Audio;
  std::size_t left_;  // bytes left in the current audio run or block
  std::string block_;
  std::optional<std::string> latest_;
  bool pastFirst_ = false;
};

}  // namespace tonaro::audiolib
