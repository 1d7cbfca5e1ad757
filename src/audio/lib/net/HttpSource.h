#pragma once

// One HTTP, HTTPS or FTP download through libcurl, on a thread of its own,
// with the deadlines that keep a dead or hostile server from holding a
// stream open: connecting, the first audio, and a stall while playing.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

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
  // True once the stream's first audio is decoded: the first-audio deadline
  // no longer applies, the stall deadline does.
  virtual bool audioStarted() const = 0;
  // How long the player has been asking for audio in vain (a server that
  // trickles a few bytes is as good as stalled); zero when it is not.
  virtual std::chrono::steady_clock::duration starvedFor() const = 0;
  // The download is over (server closed, error, deadline or stop()).
  virtual void onFinished() = 0;
};

struct HttpSourceOptions {
  bool wantMetadata = false;
  std::string extraCaFile;
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds firstAudioTimeout{5000};  // counted from the connection
  std::chrono::milliseconds stallTimeout{4000};       // no data, or nothing to play, while playing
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
  bool onHeader(std::string_view line);
  bool onWrite(const char* data, std::size_t size);
  bool keepGoing();  // false when a deadline passed or stop() was called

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
  std::atomic<Clock::rep> lastData_{0};
  std::thread thread_;
};

}  // namespace tonaro::audiolib
