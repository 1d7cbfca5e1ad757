#pragma once

// A network stream as a Decoder. Three threads meet here:
// - the download thread (HttpSource) strips the ICY metadata and queues the
//   audio bytes in `bytes_`;
// - the stream's decoder thread picks the codec, decodes those bytes (it may
//   wait for the network) and queues frames in `pcm_`;
// - the library's decode thread calls read(), which only takes queued frames
//   and so never waits for the network.
// When a live stream's connection drops, the download connects again; the
// bytes of each connection are a segment of `bytes_` that the decoder thread
// decodes with a fresh codec (a new connection starts mid-stream, or with new
// Ogg headers, and its ICY metadata counts from its own first byte). While
// the stream waits for the new connection, read() gives nothing, so that its
// clock stands while nothing is heard.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio/lib/Decoder.h"
#include "audio/lib/net/BitRateMeter.h"
#include "audio/lib/net/ByteFifo.h"
#include "audio/lib/net/HttpSource.h"
#include "audio/lib/net/IcyDemuxer.h"
#include "audio/lib/net/IcyHeaders.h"
#include "audio/lib/net/OpenUrl.h"
#include "audio/lib/net/PcmFifo.h"
#include "audio/lib/net/StreamCodec.h"

namespace tonaro::audiolib {

class UrlDecoder final : public Decoder, private HttpSink, private PcmSink {
 public:
  UrlDecoder(const std::string& url, const UrlOptions& options);
  ~UrlDecoder() override;

  // Waits until the first audio is decoded (true) or the stream failed; with
  // in-band metadata also, briefly, for the first metadata block.
  bool waitUntilPlayable();
  // Where the open stands now, without waiting: Ready once waitUntilPlayable()
  // would have returned true, Failed once it would have returned false.
  enum class Progress { Connecting, Ready, Failed };
  Progress progress() const;

  SourceFormat format() const override;
  ReadResult read(float* out, std::size_t maxFrames) override;
  std::int64_t lengthFrames() const override;
  std::uint32_t bitRateKbps() const override;
  std::optional<std::string> tags(int type) const override;

 private:
  // HttpSink, on the download thread.
  bool onHeaderLine(std::string_view line) override;
  bool onBody(const char* data, std::size_t size, long long contentLength) override;
  bool audioStarted() const override { return playable_ && !reconnecting_; }
  Lost onConnectionLost() override;
  std::chrono::steady_clock::duration starvedFor() const override;
  std::chrono::steady_clock::duration silentFor() const override;
  void onFinished() override;
  // PcmSink, on the stream's decoder thread.
  bool deliver(SourceFormat format, const float* samples, std::size_t frames,
               const StreamFacts& facts) override;
  void songChanged(const std::string& song) override;

  void decodeStream();
  // Decodes one connection's bytes, until they end or the codec gives up.
  void decodeSegment();
  void markFailed();
  void markFirstBlockDone();

  mutable std::mutex mutex_;  // guards the members up to `meter_`
  HeaderCollector headers_;
  StreamInfo info_;
  long long contentLength_ = -1;
  std::optional<std::string> metadata_;
  BitRateMeter meter_;

  HeaderCollector incoming_;             // download thread only: the answer coming in
  std::unique_ptr<IcyDemuxer> demuxer_;  // download thread only; none before a connection's body
  std::string audioScratch_;             // download thread only

  ByteFifo bytes_;
  PcmFifo pcm_;
  std::atomic<bool> playable_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> firstBlockDone_{false};
  std::atomic<bool> decoderDone_{false};  // the decoder thread has ended
  // Between a lost connection and the first audio decoded from the next one.
  std::atomic<bool> reconnecting_{false};
  // The segment the next connection fills, and the one being decoded (set
  // by the decoder thread). Once the second reaches the first, everything
  // of the old connections has been decoded.
  std::atomic<std::uint64_t> resumeSegment_{0};
  std::atomic<std::uint64_t> segment_{0};
  std::atomic<std::int64_t> length_{-1};
  std::atomic<std::uint32_t> nominalKbps_{0};
  // Steady-clock ticks of the last read() and of the first of the reads in a
  // row that found nothing (0: the last read found frames).
  std::atomic<std::chrono::steady_clock::rep> lastRead_{0};
  std::atomic<std::chrono::steady_clock::rep> emptySince_{0};
  // The first of the reads in a row that found nothing since the last audio
  // read, whatever connection brought it (0: the last read found frames).
  std::atomic<std::chrono::steady_clock::rep> silentSince_{0};
  const std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
  std::atomic<std::chrono::steady_clock::rep> playableAt_{0};
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;

  std::thread decoderThread_;
  HttpSource http_;  // last: its thread calls into everything above
};

}  // namespace tonaro::audiolib
