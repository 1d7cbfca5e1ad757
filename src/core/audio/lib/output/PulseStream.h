#pragma once

// A playback stream of our own on a PulseAudio server (or PipeWire's pulse
// server), fed from a Mixer on libpulse's thread. Unlike SDL's, it can be
// corked (the server stops at once and keeps what it holds) and flushed
// (the server drops what it holds), so pause, stop and seek are heard at
// once while the server still wakes only once a period.
//
// An output driver (OutputDriver.h): methods are called by one owner
// (OutputDevice, under its lock); the mixer is only called with libpulse's
// lock held, which exclusive() takes.

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "audio/lib/output/OutputDriver.h"
#include "audio/lib/output/PulseLoader.h"

namespace tonaro::audiolib {

class PulseStream final : public OutputDriver {
 public:
  // Bounds every wait on the server: one that does not answer leaves us to SDL.
  static constexpr int kAnswerMs = 3000;

  // The server is asked for `bufferFrames` in all, `periodFrames` at a time.
  PulseStream(const OutputFeed& feed, std::size_t periodFrames, std::size_t bufferFrames, int rate)
      : mixer_(feed.mixer),
        clock_(feed.clock),
        periodFrames_(periodFrames),
        bufferFrames_(bufferFrames),
        rate_(rate),
        chunk_(2 * periodFrames) {}
  ~PulseStream() override;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  enum class Opened { Yes, NoServer, NoAnswer };
  // Connects (PULSE_SERVER and the client configuration choose the server)
  // and opens the stream, corked or not. NoServer when libpulse cannot be
  // loaded or no server takes the connection, NoAnswer when one took it and
  // did not answer in time; nothing is left open then.
  Opened open(bool corked);
  // Corked, the server stops at once and keeps what it holds; flushed, it
  // drops it.
  bool holdsAndDrops() const override { return true; }
  // The server still serves the stream.
  bool alive() const override { return alive_.load(std::memory_order_acquire); }

  // Runs `action` while the mixer is certainly not called.
  void exclusive(const std::function<void()>& action) override;
  // Inside exclusive(): cork or uncork; the clock stands while corked.
  void pauseLocked(bool corked) override;
  // Inside exclusive(): the server drops what it holds.
  void dropLocked() override;

 private:
  static void ContextState(pa_context* context, void* self);
  static void StreamState(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, std::size_t bytes, void* self);
  // Renders as much as the server asks for, unless corked.
  void fillLocked();
  // Waits, with the lock held, until `ready` or `failed` holds or time is up.
  enum class Waited { Ready, Failed, TimedOut };
  Waited waitFor(const std::function<bool()>& ready, const std::function<bool()>& failed);
  void closeAll();

  Mixer& mixer_;
  DeviceClock& clock_;
  const std::size_t periodFrames_;
  const std::size_t bufferFrames_;
  const int rate_;
  const PulseApi* api_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool corked_ = false;       // under libpulse's lock
  std::vector<float> chunk_;  // a period, rendered under libpulse's lock
  std::atomic<bool> alive_{false};
};

}  // namespace tonaro::audiolib
