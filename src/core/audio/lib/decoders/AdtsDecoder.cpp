#include "audio/lib/decoders/AdtsDecoder.h"

#include <algorithm>
#include <vector>

#include "audio/lib/decoders/AacProbe.h"
#include "audio/lib/decoders/AvAudioCodec.h"
#include "audio/lib/decoders/PendingFrames.h"

namespace tonaro::audiolib {

namespace {

// The file is read in windows of this size while its frames are indexed.
constexpr std::size_t kScanWindow = 64 * 1024;
// The largest ADTS frame (its length field has 13 bits).
constexpr std::size_t kMaxFrameBytes = 8191;
// Bytes looked at to recognise the file.
constexpr std::size_t kProbeBytes = 64 * 1024;
// How far past damage the next run of good frames is looked for.
constexpr std::size_t kResyncSearch = 64 * 1024;
constexpr int kResyncFramesInARow = 2;
// Frames decoded again before a seek's target, to prime the codec's overlap.
constexpr std::size_t kSeekPrerollFrames = 1;

struct FrameEntry {
  std::uint64_t offset = 0;
  std::uint32_t bytes = 0;
  std::uint64_t firstSample = 0;  // in the core codec's samples
};

// Sequential windows over a source, for walking its frames.
class WindowReader {
 public:
  explicit WindowReader(ByteSource& source) : source_(source) {}
  // The bytes from `offset`, at least `want` of them unless the source ends
  // first; `available` is set to how many there are.
  const std::uint8_t* at(std::uint64_t offset, std::size_t want, std::size_t& available) {
    if (offset < start_ || offset + want > start_ + bytes_.size()) {
      bytes_.resize(std::max(kScanWindow, want));
      bytes_.resize(source_.readAt(offset, bytes_.data(), bytes_.size()));
      start_ = offset;
    }
    available = static_cast<std::size_t>(start_ + bytes_.size() - offset);
    return bytes_.data() + (offset - start_);
  }

 private:
  ByteSource& source_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t start_ = 0;
};

class AdtsDecoder final : public Decoder {
 public:
  explicit AdtsDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

  bool open() {
    std::uint8_t tagHead[10] = {};
    const std::size_t tag = Id3v2TagBytes(tagHead, source_->readAt(0, tagHead, sizeof tagHead));
    std::vector<std::uint8_t> probe(kProbeBytes);
    probe.resize(source_->readAt(tag, probe.data(), probe.size()));
    if (ProbeAacContainer(probe.data(), probe.size(),
                          source_->size() - std::min<std::uint64_t>(tag, source_->size())) !=
        AacContainer::Adts) {
      return false;
    }
    if (!codec_.openAdts()) return false;
    index(tag);
    if (frames_.empty()) return false;
    // The first frame tells what the codec gives (HE-AAC doubles the rate).
    if (!fill()) return false;
    samplesPerCore_ = std::max(1, format_.rate / first_.sampleRate);
    lengthFrames_ =
        static_cast<std::int64_t>(coreSamples_ * static_cast<std::uint64_t>(samplesPerCore_));
    const double seconds = static_cast<double>(coreSamples_) / first_.sampleRate;
    if (seconds > 0) {
      bitRateKbps_ = static_cast<std::uint32_t>(
          static_cast<double>(audioBytes_) * 8.0 / seconds / 1000.0 + 0.5);
    }
    return true;
  }

  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  SourceFormat format() const override { return format_; }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    const auto channels = static_cast<std::size_t>(format_.channels);
    if (pending_.empty() && !fill()) {
      result.ended = true;
      return result;
    }
    result.frames = pending_.take(out, maxFrames, channels);
    return result;
  }

  bool seek(std::uint64_t frame) override {
    const std::uint64_t core = frame / static_cast<std::uint64_t>(samplesPerCore_);
    // The frame holding the target, then back by the preroll.
    auto at = std::upper_bound(
        frames_.begin(), frames_.end(), core,
        [](std::uint64_t sample, const FrameEntry& entry) { return sample < entry.firstSample; });
    std::size_t target =
        at == frames_.begin() ? 0 : static_cast<std::size_t>(at - frames_.begin()) - 1;
    next_ = target >= kSeekPrerollFrames ? target - kSeekPrerollFrames : 0;
    codec_.flush();
    pending_.clear();
    skip_ = static_cast<std::size_t>(frame - frames_[next_].firstSample *
                                                 static_cast<std::uint64_t>(samplesPerCore_));
    if (frame >= static_cast<std::uint64_t>(lengthFrames_)) {
      next_ = frames_.size();
      skip_ = 0;
    }
    return true;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  // Walks the frames from `offset`: each one whole and of the first frame's
  // stream; past damage, on from the next run of such frames.
  void index(std::uint64_t offset) {
    WindowReader reader(*source_);
    const std::uint64_t end = source_->size();
    bool haveFirst = false;
    while (offset < end) {
      std::size_t available = 0;
      const std::uint8_t* bytes = reader.at(offset, kMaxFrameBytes, available);
      const auto header = ParseAdtsHeader(bytes, available);
      if (header && (!haveFirst || SameAdtsStream(first_, *header)) &&
          header->frameBytes <= available) {
        if (!haveFirst) {
          first_ = *header;
          haveFirst = true;
        }
        frames_.push_back(
            FrameEntry{offset, static_cast<std::uint32_t>(header->frameBytes), coreSamples_});
        coreSamples_ += 1024u * static_cast<std::uint64_t>(header->blocks);
        audioBytes_ += header->frameBytes;
        offset += header->frameBytes;
        continue;
      }
      // Damage, or a cut last frame: look for the next run of good frames.
      bytes = reader.at(offset + 1, kResyncSearch + 2 * kMaxFrameBytes, available);
      const auto resync = FindAdtsRun(bytes, available, 0, kResyncSearch, kResyncFramesInARow);
      if (!resync) break;
      offset += 1 + *resync;
    }
  }

  // Decodes the next frames until there are samples to hand out; false at
  // the end.
  bool fill() {
    pending_.clear();
    while (pending_.empty()) {
      if (next_ >= frames_.size()) return false;
      const FrameEntry& entry = frames_[next_++];
      frame_.resize(entry.bytes);
      if (source_->readAt(entry.offset, frame_.data(), frame_.size()) != frame_.size())
        return false;
      if (!codec_.send(frame_.data(), frame_.size())) return false;
      SourceFormat format;
      std::int64_t pts = 0;
      while (codec_.receive(decoded_, format, pts)) {
        if (format.rate != format_.rate || format.channels != format_.channels) {
          // HE-AAC found only in a later frame doubles the rate (and PS
          // makes mono stereo): the frames hand out in the new format.
          if (!pending_.empty()) continue;
          format_ = format;
        }
        const std::size_t frames = decoded_.size() / static_cast<std::size_t>(format.channels);
        const std::size_t skip = std::min(skip_, frames);
        skip_ -= skip;
        pending_.append(std::span<const float>(decoded_).subspan(skip * format.channels));
      }
    }
    return true;
  }

  std::unique_ptr<ByteSource> source_;
  AvAudioCodec codec_;
  AdtsHeader first_;
  std::vector<FrameEntry> frames_;
  std::uint64_t coreSamples_ = 0;
  std::uint64_t audioBytes_ = 0;
  int samplesPerCore_ = 1;
  SourceFormat format_;
  std::int64_t lengthFrames_ = 0;
  std::uint32_t bitRateKbps_ = 0;
  std::size_t next_ = 0;
  std::size_t skip_ = 0;
  std::vector<std::uint8_t> frame_;
  std::vector<float> decoded_;
  PendingFrames pending_;
};

}  // namespace

std::unique_ptr<Decoder> OpenAdtsDecoder(std::unique_ptr<ByteSource>& source) {
  auto decoder = std::make_unique<AdtsDecoder>(std::move(source));
  if (!decoder->open()) {
    source = decoder->takeSource();
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
