#pragma once

// A playback stream of our own on a PulseAudio server (or PipeWire's pulse
// server), fed from a Mixer on libpulse's thread. Unlike SDL's, it can be
// corked (the server stops at once and keeps what it holds) and flushed
// (the server drops what it holds), so pause, stop and seek are heard at
// once while the server still wakes only once a period.
//
// A server that goes away after it has served the stream (killed, stopped,
// restarted, a session switched) is connected to again by libpulse's thread
// until it is back: the stream is made again corked or not as it was asked
// to be last, and what the old server held unheard is written to it first,
// so playback goes on at the place it had. Meanwhile the device clock
// stands (nothing is heard) and pause, stop and seek are kept for it.
//
// An output driver (OutputDriver.h): methods are called by one owner
// (OutputDevice, under its lock); the mixer is only called with libpulse's
// lock held, which exclusive() takes. No method waits on the server except
// open(), for about a frame.

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "audio/lib/output/OutputDriver.h"
#include "audio/lib/output/PulseLoader.h"
#include "audio/lib/output/WrittenTail.h"

namespace tonaro::audiolib {

class PulseStream final : public OutputDriver {
 public:
  // How long open() waits for the server on the caller's thread: a frame.
  static constexpr int kDecideMs = 20;
  // A connection the server took and has not answered by then is given
  // up: before the server ever served us for good (not alive() any more),
  // later to try again at once.
  static constexpr int kAnswerMs = 3000;
  // Between tries while the server is away.
  static constexpr int kRetryMs = 250;

  // The server is asked for `bufferFrames` in all, `periodFrames` at a time.
  PulseStream(const OutputFeed& feed, std::size_t periodFrames, std::size_t bufferFrames, int rate)
      : mixer_(feed.mixer),
        clock_(feed.clock),
        periodFrames_(periodFrames),
        bufferFrames_(bufferFrames),
        rate_(rate),
        chunk_(2 * periodFrames),
        tail_(bufferFrames + periodFrames, rate) {}
  ~PulseStream() override;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  enum class Opened { Yes, Pending, NoServer };
  // Connects (PULSE_SERVER and the client configuration choose the server)
  // and opens the stream, corked or not, waiting at most kDecideMs for it.
  // Yes: it plays. Pending: a server took the connection and has not
  // answered yet; the stream plays once it does (alive() turns false if it
  // never does). NoServer: libpulse cannot be loaded, no server takes the
  // connection or it refused us; nothing is left open then.
  Opened open(bool corked);
  // Corked, the server stops at once and keeps what it holds; flushed, it
  // drops it.
  bool holdsAndDrops() const override { return true; }
  // Serves the stream, waits for the server's first answer, or waits for
  // a server that went away to come back; false once a first connection
  // failed or went unanswered.
  bool alive() const override { return !gaveUp_.load(std::memory_order_acquire); }

  // Runs `action` while the mixer is certainly not called.
  void exclusive(const std::function<void()>& action) override;
  // Inside exclusive(): cork or uncork; the clock stands while corked (and
  // while no server serves the stream).
  void pauseLocked(bool corked) override;
  // Inside exclusive(): the server drops what it holds.
  void dropLocked() override;
  // The server applies it to the stream, now and on every server it plays on.
  bool setGain(float gain) override;

 private:
  // libpulse's callbacks; each catches what the code under it throws.
  static void ContextState(pa_context* context, void* self);
  static void StreamState(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);
  static void Retry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
  static void Decided(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

  // The rest runs with libpulse's lock held.
  // Starts a connection to the server; arms the answer timer.
  void connectLocked();
  // The context answered: asks for the stream.
  void openStreamLocked();
  // The stream is ready: writes what the last server left unheard, plays.
  void readyLocked();
  // The connection or the stream failed (or went unanswered).
  void failedLocked();
  // Lets go of the context and the stream.
  void disconnectLocked();
  void armTimerLocked(int ms);
  // Asks the server to play the stream at gain_.
  void applyGainLocked();
  // Renders as much as the server asks for, unless corked.
  void fillLocked();
  // Writes `frames` stereo frames; false when the stream refused them.
  bool writeLocked(const float* stereo, std::size_t frames);
  void closeAll();

  Mixer& mixer_;
  DeviceClock& clock_;
  const std::size_t periodFrames_;
  const std::size_t bufferFrames_;
  const int rate_;
  const PulseApi* api_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  // Under libpulse's lock, as is everything below but gaveUp_.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* timer_ = nullptr;  // the next try, or the answer's deadline
  bool corked_ = false;
  float gain_ = 1.0f;
  bool ready_ = false;                     // the stream plays (or is corked) on a server
  bool everReady_ = false;                 // a server has served the stream
  bool away_ = false;                      // it went away; said so on standard error
  bool deciding_ = false;                  // open() waits for the first answer
  bool decideDue_ = false;                 // and has waited long enough
  std::atomic<bool> renderFailed_{false};  // said once on standard error
  std::size_t replay_ = 0;                 // frames of tail_ to write again first
  std::vector<float> chunk_;               // a period, rendered under libpulse's lock
  WrittenTail tail_;
  std::atomic<bool> gaveUp_{false};
};

}  // namespace tonaro::audiolib
