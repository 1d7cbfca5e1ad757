#pragma once

// One HTTP, HTTPS or FTP download through libcurl, on a thread of its own,
// with the deadlines that keep a dead or hostile server from holding a
// stream open: connecting, the first audio, and a stall while playing.
// A live HTTP stream that drops after it has played is connected again, a
// few times with growing waits, before the download ends; all of that within
// a bound on how long the player may go without hearing anything.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tonaro::audiolib {

// What the download hands on. Called on the download thread.
class HttpSink {
 public:
  virtual ~HttpSink() = default;
  // One response header line (also FTP server replies). False aborts.
  virtual bool onHeaderLine(std::string_view line) = 0;
  // Body bytes; may wait while the consumer is full. False aborts.
  // `contentLength` is the announced size of the body, -1 when unknown.
  virtual bool onBody(const char* data, std::size_t size, long long contentLength) = 0;
  // True once audio from the current connection is decoded: the first-audio
  // deadline no longer applies, the stall deadline does.
  virtual bool audioStarted() const = 0;
  // The connection ended while the download may go on (not stopped, nothing
  // refused). What the sink makes of it: whether this connection gave audio
  // (then a later drop gets all its tries again), and whether the stream is
  // live, one that has played and has no end of its own (no announced
  // length), so that another connection is tried; what that one sends is a
  // new stream from its first byte. May wait until the decoder has judged
  // what the connection brought.
  struct Lost {
    bool gaveAudio = false;
    bool live = false;
  };
  virtual Lost onConnectionLost() = 0;
  // How long the player has been asking for audio in vain (a server that
  // trickles a few bytes is as good as stalled); zero when it is not.
  virtual std::chrono::steady_clock::duration starvedFor() const = 0;
  // How long the player has been asking for audio in vain since the last
  // audio it got, whatever connection brought it; zero when it is not.
  virtual std::chrono::steady_clock::duration silentFor() const = 0;
  // The download is over for good (server closed and did not come back,
  // error, deadline or stop()).
  virtual void onFinished() = 0;
};

struct HttpSourceOptions {
  bool wantMetadata = false;
  std::string extraCaFile;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds firstAudioTimeout{5000};  // counted from the connection
  std::chrono::milliseconds stallTimeout{4000};       // no data, or nothing to play, while playing
  // The wait before each try to reconnect a live stream that dropped; the
  // tries start over once a new connection has given audio. Empty: none.
  std::vector<std::chrono::milliseconds> reconnectWaits;
  // Once the player has heard nothing for this long, the download ends for
  // good, whatever try it is in: a hung station is not waited for forever.
  std::chrono::milliseconds silenceLimit{7000};
};

class HttpSource {
 public:
  HttpSource(std::string url, HttpSourceOptions options, HttpSink& sink);
  ~HttpSource();  // stop()
  HttpSource(const HttpSource&) = delete;
  HttpSource& operator=(const HttpSource&) = delete;

  void start();
  // Ends the download and waits for its thread. The sink must let a waiting
  // onBody() return (false) before this is called.
  void stop();

 private:
  friend struct HttpCallbacks;  // libcurl's C callbacks
  void run();
  // One connection, until it ends. False when the sink refused what came.
  bool transfer();
  // Waits `time` unless stop() comes first (false).
  bool sleepUnlessStopped(std::chrono::milliseconds time);
  bool onHeader(std::string_view line);
  bool onWrite(const char* data, std::size_t size);
  bool keepGoing();  // false when a deadline passed or stop() was called
  // The player has heard nothing for too long: no more tries.
  bool silentTooLong();

  using Clock = std::chrono::steady_clock;
  std::string url_;
  HttpSourceOptions options_;
  HttpSink& sink_;
  void* multi_ = nullptr;  // the multi handle: made by start(), woken and freed by stop()
  void* curl_ = nullptr;   // the easy handle, used on the download thread only
  std::atomic<bool> stopping_{false};
  Clock::time_point started_;
  Clock::time_point connected_;
  bool isConnected_ = false;
  bool refused_ = false;   // the sink said no to what came (download thread)
  bool resuming_ = false;  // this connection follows a drop (download thread)
  bool bodySeen_ = false;  // this connection has brought body bytes (download thread)
  bool gaveUp_ = false;    // silent too long: no more tries (download thread)
  std::atomic<Clock::rep> lastData_{0};
  std::thread thread_;
};

}  // namespace tonaro::audiolib
