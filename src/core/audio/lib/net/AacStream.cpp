#include <algorithm>
#include <optional>
#include <vector>

#include "audio/lib/decoders/AacProbe.h"
#include "audio/lib/decoders/AvAudioCodec.h"
#include "audio/lib/net/StreamCodec.h"

namespace tonaro::audiolib {

namespace {

// The largest ADTS frame (its length field has 13 bits).
constexpr std::size_t kMaxFrameBytes = 8191;
// Frames of one stream in a row that count as found again after damage (a
// live stream may also start in the middle of a frame).
constexpr int kSyncFramesInARow = 2;
// Bytes given up on while no frame is found, keeping the tail where a
// frame may be starting.
constexpr std::size_t kSearchBytes = 64 * 1024;
constexpr std::size_t kReadChunk = 4096;

// The received bytes not yet decoded.
class FrameBuffer {
 public:
  explicit FrameBuffer(ByteStream& in) : in_(in) {}
  // True once `count` bytes are there; false when the stream ended first.
  bool have(std::size_t count) {
    while (bytes_.size() - at_ < count) {
      if (!more()) return false;
    }
    return true;
  }
  // Reads what comes next onto the end; false when the stream has ended.
  bool more() {
    if (at_ > 0) {
      // What was decoded or given up on goes before more comes in.
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
      at_ = 0;
    }
    const std::size_t old = bytes_.size();
    bytes_.resize(old + kReadChunk);
    const std::size_t got = in_.read(reinterpret_cast<char*>(bytes_.data() + old), kReadChunk);
    bytes_.resize(old + got);
    return got > 0;
  }
  const std::uint8_t* data() const { return bytes_.data() + at_; }
  std::size_t size() const { return bytes_.size() - at_; }
  void skip(std::size_t count) { at_ += std::min(count, size()); }

 private:
  ByteStream& in_;
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Where a run of frames starts in `data` whose frames all lie within it,
// with the next header begun after them (so a run is never taken from a
// frame cut by the end of what has arrived).
std::optional<std::size_t> WholeRun(const std::uint8_t* data, std::size_t size) {
  std::size_t from = 0;
  while (const auto start = FindAdtsRun(data, size, from, size, kSyncFramesInARow)) {
    std::size_t at = *start;
    int whole = 0;
    for (; whole < kSyncFramesInARow; ++whole) {
      const auto header = ParseAdtsHeader(data + at, size - at);
      if (!header || header->frameBytes > size - at) break;
      at += header->frameBytes;
    }
    if (whole == kSyncFramesInARow) return start;
    from = *start + 1;
  }
  return std::nullopt;
}

}  // namespace

void DecodeAacStream(ByteStream& in, std::int64_t byteLength, PcmSink& out) {
  AvAudioCodec codec;
  if (!codec.openAdts()) return;
  FrameBuffer buffer(in);
  std::optional<AdtsHeader> stream;  // the frames followed, once found
  std::vector<float> decoded;
  StreamFacts facts;
  std::uint64_t frameBytes = 0;
  std::uint64_t coreSamples = 0;
  for (;;) {
    if (!stream) {
      // Find a run of whole frames; without one, keep only the tail of
      // what was searched and read on.
      const auto start = WholeRun(buffer.data(), buffer.size());
      if (!start) {
        if (buffer.size() > kSearchBytes) buffer.skip(buffer.size() - kMaxFrameBytes);
        if (!buffer.more()) return;
        continue;
      }
      buffer.skip(*start);
      stream = ParseAdtsHeader(buffer.data(), buffer.size());
    }
    if (!buffer.have(9)) return;
    const auto header = ParseAdtsHeader(buffer.data(), buffer.size());
    if (!header || !SameAdtsStream(*stream, *header)) {
      buffer.skip(1);
      stream.reset();  // damage: find the frames again
      continue;
    }
    if (!buffer.have(header->frameBytes)) return;  // the stream ended within a frame
    if (!codec.send(buffer.data(), header->frameBytes)) return;
    buffer.skip(header->frameBytes);
    frameBytes += header->frameBytes;
    coreSamples += 1024u * static_cast<std::uint64_t>(header->blocks);
    const double seconds = static_cast<double>(coreSamples) / header->sampleRate;
    facts.nominalKbps =
        static_cast<std::uint32_t>(static_cast<double>(frameBytes) * 8.0 / seconds / 1000.0 + 0.5);
    SourceFormat format;
    std::int64_t pts = 0;
    while (codec.receive(decoded, format, pts)) {
      if (byteLength > 0 && facts.nominalKbps > 0) {
        facts.lengthFrames =
            byteLength * 8 * format.rate / (static_cast<std::int64_t>(facts.nominalKbps) * 1000);
      }
      if (!out.deliver(format, decoded.data(),
                       decoded.size() / static_cast<std::size_t>(format.channels), facts)) {
        return;
      }
    }
  }
}

}  // namespace tonaro::audiolib
