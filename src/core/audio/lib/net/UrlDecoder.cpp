#include "audio/lib/net/UrlDecoder.h"

#include <algorithm>
#include <chrono>

#include "audio/lib/Boundary.h"
#include "audio/lib/net/CodecSniff.h"

namespace tonaro::audiolib {

namespace {

// Received audio waiting for the decoder: about 4 s at 128 kbit/s.
constexpr std::size_t kByteQueue = 64 * 1024;
// Decoded audio waiting for the library: about 1 s of 48 kHz stereo.
constexpr std::size_t kPcmQueueSamples = 96000;
// Bytes looked at to recognise a stream without a usable Content-Type.
constexpr std::size_t kSniffBytes = 16384;
// An Ogg page's header, its lacing values and the start of its first packet.
constexpr std::size_t kOggFirstPageBytes = 27 + 255 + 16;
// What waitUntilPlayable() allows at most, above the download's own
// deadlines (connect, then first audio), which normally end it first.
constexpr std::chrono::seconds kOpenBackstop{12};
// Once playable, how long the open waits for the first metadata block, so
// that a stream opened only for its tags has its title. Stations send it
// within their first burst; the wait ends as soon as it has gone by.
constexpr std::chrono::seconds kFirstBlockWait{2};
// A player that has not asked for audio for this long is paused, not starving.
constexpr std::chrono::milliseconds kStillAsking{1000};

// Reads what the sniffer looked at first, then the rest of the queue.
class PrefixedSource final : public ByteStream {
 public:
  PrefixedSource(std::string prefix, ByteFifo& rest) : prefix_(std::move(prefix)), rest_(rest) {}
  std::size_t read(char* out, std::size_t max) override {
    if (pos_ < prefix_.size()) {
      const std::size_t n = std::min(max, prefix_.size() - pos_);
      prefix_.copy(out, n, pos_);
      pos_ += n;
      return n;
    }
    return rest_.pop(out, max);
  }

 private:
  std::string prefix_;
  std::size_t pos_ = 0;
  ByteFifo& rest_;
};

HttpSourceOptions SourceOptions(const UrlOptions& options) {
  HttpSourceOptions o;
  o.wantMetadata = options.wantMetadata;
  o.extraCaFile = options.extraCaFile;
  o.reconnectWaits = options.reconnectWaits;
  o.firstAudioTimeout = options.firstAudioTimeout;
  o.silenceLimit = options.silenceLimit;
  return o;
}

}  // namespace

UrlDecoder::UrlDecoder(const std::string& url, const UrlOptions& options)
    : bytes_(kByteQueue), pcm_(kPcmQueueSamples), http_(url, SourceOptions(options), *this) {
  decoderThread_ = std::thread([this] { decodeStream(); });
  http_.start();
}

UrlDecoder::~UrlDecoder() {
  // Wake whoever waits on a queue, then let both threads end.
  bytes_.abort();
  pcm_.abort();
  http_.stop();
  if (decoderThread_.joinable()) decoderThread_.join();
}

bool UrlDecoder::waitUntilPlayable() {
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait_for(lock, kOpenBackstop, [this] { return playable_ || failed_; });
  if (!playable_) return false;
  stateChanged_.wait_for(lock, kFirstBlockWait, [this] { return firstBlockDone_ || failed_; });
  return true;
}

UrlDecoder::Progress UrlDecoder::progress() const {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (playable_) {
    const Clock::time_point since{Clock::duration{playableAt_.load()}};
    return firstBlockDone_ || failed_ || now - since >= kFirstBlockWait ? Progress::Ready
                                                                        : Progress::Connecting;
  }
  if (failed_ || now - created_ >= kOpenBackstop) return Progress::Failed;
  return Progress::Connecting;
}

void UrlDecoder::markFailed() {
  std::lock_guard lock(stateMutex_);
  failed_ = true;
  stateChanged_.notify_all();
}

void UrlDecoder::markFirstBlockDone() {
  std::lock_guard lock(stateMutex_);
  firstBlockDone_ = true;
  stateChanged_.notify_all();
}

SourceFormat UrlDecoder::format() const { return pcm_.format(); }

ReadResult UrlDecoder::read(float* out, std::size_t maxFrames) {
  const ReadResult result = pcm_.pop(out, maxFrames);
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto previousRead = lastRead_.exchange(now);
  if (result.frames > 0 || result.ended) {
    emptySince_ = 0;
    silentSince_ = 0;
    return result;
  }
  // Nothing to give, also while a dropped station is called again: no
  // silence is made up, so the clock stands while nothing is heard. A
  // player that stopped asking (paused) starts counting afresh.
  const auto stillAsking =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(kStillAsking).count();
  if (now - previousRead > stillAsking) {
    emptySince_ = now;
    silentSince_ = now;
  }
  if (emptySince_ == 0) emptySince_ = now;
  if (silentSince_ == 0) silentSince_ = now;
  return result;
}

std::chrono::steady_clock::duration UrlDecoder::silentFor() const {
  using Clock = std::chrono::steady_clock;
  const Clock::rep since = silentSince_;
  if (since == 0) return Clock::duration::zero();
  const Clock::time_point now = Clock::now();
  if (now - Clock::time_point(Clock::duration(lastRead_.load())) > kStillAsking)
    return Clock::duration::zero();
  return now - Clock::time_point(Clock::duration(since));
}

std::chrono::steady_clock::duration UrlDecoder::starvedFor() const {
  using Clock = std::chrono::steady_clock;
  const Clock::rep emptySince = emptySince_;
  if (emptySince == 0) return Clock::duration::zero();
  // A paused channel asks for nothing: that is no starving.
  const Clock::time_point now = Clock::now();
  if (now - Clock::time_point(Clock::duration(lastRead_.load())) > kStillAsking)
    return Clock::duration::zero();
  return now - Clock::time_point(Clock::duration(emptySince));
}

std::int64_t UrlDecoder::lengthFrames() const { return length_; }

std::uint32_t UrlDecoder::bitRateKbps() const {
  std::lock_guard lock(mutex_);
  if (info_.bitRateKbps > 0) return info_.bitRateKbps;
  // A file served whole arrives as fast as the network allows, so its arrival
  // rate tells nothing of the audio: the codec's own figure stands.
  if (contentLength_ > 0 && nominalKbps_.load() > 0) return nominalKbps_.load();
  // Before the meter has a full window: what the codec says of the stream.
  const std::uint32_t measured = meter_.kbps(BitRateMeter::Clock::now());
  return measured > 0 ? measured : nominalKbps_.load();
}

std::optional<std::string> UrlDecoder::tags(int type) const {
  std::lock_guard lock(mutex_);
  if (type == 4) return headers_.tagBlock();
  if (type == 5) return metadata_;
  return std::nullopt;
}

bool UrlDecoder::onHeaderLine(std::string_view line) { return incoming_.addLine(line); }

bool UrlDecoder::onBody(const char* data, std::size_t size, long long contentLength) {
  if (!demuxer_) {
    // The first body bytes of a connection: every header of the final
    // answer is in. Until now the tags kept the last connection's headers,
    // so that the title carries on while the station is called again.
    std::lock_guard lock(mutex_);
    headers_ = incoming_;
    info_ = ParseStreamInfo(headers_.lines());
    contentLength_ = info_.metaInt == 0 ? contentLength : -1;
    demuxer_ = std::make_unique<IcyDemuxer>(info_.metaInt);
    emptySince_ = 0;  // starving counts from this connection on
  }
  audioScratch_.clear();
  if (demuxer_->feed(data, size, audioScratch_)) {
    std::lock_guard lock(mutex_);
    metadata_ = demuxer_->latestMetadata();
  }
  if (!firstBlockDone_ && demuxer_->pastFirstBlock()) markFirstBlockDone();
  {
    std::lock_guard lock(mutex_);
    meter_.add(audioScratch_.size(), BitRateMeter::Clock::now());
  }
  return bytes_.push(audioScratch_.data(), audioScratch_.size());
}

HttpSink::Lost UrlDecoder::onConnectionLost() {
  // The next answer is a stream of its own: new headers, metadata counted
  // from its first byte, a codec started afresh on the next segment.
  demuxer_.reset();
  incoming_ = HeaderCollector();
  std::unique_lock lock(stateMutex_);
  const std::uint64_t next = bytes_.endSegment();
  // A connection may end before the decoder has got to its bytes (a short
  // answer, or a drop soon after a reconnect): wait until it has audio from
  // them, or has passed the border just made, or has given up. One that
  // brought no bytes (refused, 404) leaves nothing to wait for.
  if (next != resumeSegment_) {
    const auto judged = [&] {
      return (playable_ && !reconnecting_) || segment_ >= next || decoderDone_;
    };
    stateChanged_.wait_for(lock, kOpenBackstop, judged);
  }
  Lost lost;
  lost.gaveAudio = playable_ && !reconnecting_;
  {
    std::lock_guard infoLock(mutex_);
    lost.live = playable_ && !decoderDone_ && contentLength_ <= 0;
  }
  resumeSegment_ = next;
  reconnecting_ = lost.live;
  return lost;
}

void UrlDecoder::onFinished() {
  // The decoder still plays out what was received; a stream that gave no
  // audio by then fails to open.
  bytes_.finish();
  markFirstBlockDone();  // no block will come any more
}

bool UrlDecoder::deliver(SourceFormat format, const float* samples, std::size_t frames,
                         const StreamFacts& facts) {
  nominalKbps_ = facts.nominalKbps;
  if (!playable_) length_ = facts.lengthFrames;
  if (!pcm_.push(format, samples, frames)) return false;
  if (reconnecting_ && segment_ >= resumeSegment_) {
    // Audio buffered before the drop does not count: only the new connection's.
    std::lock_guard lock(stateMutex_);
    if (segment_ >= resumeSegment_) {
      reconnecting_ = false;
      stateChanged_.notify_all();
    }
  }
  if (!playable_) {
    std::lock_guard lock(stateMutex_);
    playableAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    playable_ = true;
    stateChanged_.notify_all();
  }
  return true;
}

void UrlDecoder::songChanged(const std::string& song) {
  std::lock_guard lock(mutex_);
  // ICY metadata, when the server sends it, is what the station means.
  if (info_.metaInt == 0) metadata_ = "StreamTitle='" + song + "';";
}

void UrlDecoder::decodeStream() {
  // One segment per connection; the queue ends when the download has ended
  // for good, or at once when the codec gave up within a segment (or threw:
  // the same as giving up).
  GuardBoundary("network stream decoder", [this] {
    for (;;) {
      decodeSegment();
      if (!bytes_.nextSegment()) break;
      std::lock_guard lock(stateMutex_);
      ++segment_;
      stateChanged_.notify_all();
    }
  });
  pcm_.finish();
  // Stop the download too when the decoder gave up on the data.
  bytes_.abort();
  if (!playable_) markFailed();
  std::lock_guard lock(stateMutex_);
  decoderDone_ = true;
  stateChanged_.notify_all();
}

void UrlDecoder::decodeSegment() {
  // Look at the first bytes; the headers are complete once they flow.
  std::string prefix(kSniffBytes, '\0');
  std::size_t have = bytes_.pop(prefix.data(), prefix.size());
  if (have == 0) return;
  StreamCodec codec;
  long long contentLength;
  {
    std::lock_guard lock(mutex_);
    codec = CodecFromContentType(info_.contentType);
    contentLength = contentLength_;
  }
  const auto fillTo = [&](std::size_t wanted) {
    while (have < wanted) {
      const std::size_t n = bytes_.pop(prefix.data() + have, wanted - have);
      if (n == 0) break;
      have += n;
    }
  };
  if (codec == StreamCodec::Unknown) {
    fillTo(prefix.size());
    codec = SniffCodec(std::string_view(prefix).substr(0, have));
  } else if (codec == StreamCodec::Vorbis) {
    // The type says Ogg; its first page says which codec.
    fillTo(kOggFirstPageBytes);
    codec = SniffCodec(std::string_view(prefix).substr(0, have));
    if (codec != StreamCodec::Opus && codec != StreamCodec::Flac) codec = StreamCodec::Vorbis;
  } else if (codec == StreamCodec::NativeFlac) {
    // Servers call FLAC in Ogg FLAC too.
    fillTo(kOggFirstPageBytes);
    if (SniffCodec(std::string_view(prefix).substr(0, have)) == StreamCodec::Flac) {
      codec = StreamCodec::Flac;
    }
  }
  prefix.resize(have);
  PrefixedSource source(std::move(prefix), bytes_);
  if (codec == StreamCodec::Mpeg) {
    DecodeMpegStream(source, contentLength, *this);
  } else if (codec == StreamCodec::Vorbis) {
    DecodeVorbisStream(source, contentLength, *this);
  } else if (codec == StreamCodec::Opus) {
    DecodeOpusStream(source, contentLength, *this);
  } else if (codec == StreamCodec::Flac) {
    DecodeFlacStream(source, contentLength, *this);
  } else if (codec == StreamCodec::Aac) {
    DecodeAacStream(source, contentLength, *this);
  } else if (codec == StreamCodec::NativeFlac) {
    DecodeNativeFlacStream(source, contentLength, *this);
  }
}

}  // namespace tonaro::audiolib
