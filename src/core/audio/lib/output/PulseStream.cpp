#include "audio/lib/output/PulseStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio/lib/Boundary.h"

namespace tonaro::audiolib {

namespace {

constexpr std::size_t kFrameBytes = 2 * sizeof(float);

// `ms` from now on the wall clock, as libpulse's loop takes its times.
timeval After(int ms) {
  const auto at =
      std::chrono::system_clock::now().time_since_epoch() + std::chrono::milliseconds(ms);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
  timeval tv{};
  tv.tv_sec = static_cast<decltype(tv.tv_sec)>(micros / 1'000'000);
  tv.tv_usec = static_cast<decltype(tv.tv_usec)>(micros % 1'000'000);
  return tv;
}

void Say(const char* what) { std::fprintf(stderr, "tonaro: %s\n", what); }

}  // namespace

PulseStream::~PulseStream() { closeAll(); }

PulseStream::Opened PulseStream::open(bool corked) {
  api_ = LoadPulse();
  if (api_ == nullptr) {
    return Opened::NoServer;
  }
  loop_ = api_->threaded_mainloop_new();
  if (loop_ == nullptr) {
    return Opened::NoServer;
  }
  corked_ = corked;
  deciding_ = true;
  clock_.stand();   // nothing is heard before a server plays it
  connectLocked();  // the loop does not run yet: nothing else holds it
  if (!alive() || api_->threaded_mainloop_start(loop_) < 0) {
    closeAll();
    return Opened::NoServer;
  }
  api_->threaded_mainloop_lock(loop_);
  // libpulse's wait has no time limit: a timer of the loop ends it.
  pa_mainloop_api* loopApi = api_->threaded_mainloop_get_api(loop_);
  const timeval decideAt = After(kDecideMs);
  pa_time_event* decide = loopApi->time_new(loopApi, &decideAt, &PulseStream::Decided, this);
  while (!ready_ && alive() && !decideDue_) {
    api_->threaded_mainloop_wait(loop_);
  }
  if (decide != nullptr) {
    loopApi->time_free(decide);
  }
  deciding_ = false;
  const Opened opened = ready_ ? Opened::Yes : alive() ? Opened::Pending : Opened::NoServer;
  api_->threaded_mainloop_unlock(loop_);
  if (opened == Opened::NoServer) {
    closeAll();
  }
  return opened;
}

void PulseStream::connectLocked() {
  // Armed first: a connection that fails at once re-arms it for the next try.
  armTimerLocked(kAnswerMs);
  context_ = api_->context_new(api_->threaded_mainloop_get_api(loop_), "Tonaro");
  if (context_ == nullptr) {
    failedLocked();
    return;
  }
  api_->context_set_state_callback(context_, &PulseStream::ContextState, this);
  // No autospawn: a desktop without a server plays through SDL instead.
  if (api_->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    failedLocked();
  }
}

void PulseStream::openStreamLocked() {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate_), 2};
  stream_ = api_->stream_new(context_, "Tonaro", &spec, nullptr);
  if (stream_ == nullptr) {
    failedLocked();
    return;
  }
  api_->stream_set_state_callback(stream_, &PulseStream::StreamState, this);
  api_->stream_set_write_callback(stream_, &PulseStream::Write, this);
  // Asked for a period at a time, the server wakes for us no more often
  // than for SDL's stream. With the latency adjusted, it splits what we
  // ask for into the sink's latency and the stream's buffer (a period and
  // more): three periods leave the sink about half a period (two would
  // leave it next to nothing, and the server waking all the time).
  // Without a latency of our own the sink would keep its longest one and
  // run our shorter buffer dry. Cork and flush make a sink that can rewind
  // (hardware sinks can) give back what it has taken already.
  const auto period = static_cast<std::uint32_t>(periodFrames_ * kFrameBytes);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(bufferFrames_ * kFrameBytes);
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = period;
  attr.fragsize = static_cast<std::uint32_t>(-1);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  if (api_->stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) != 0) {
    failedLocked();
  }
}

void PulseStream::readyLocked() {
  ready_ = true;
  everReady_ = true;
  api_->threaded_mainloop_get_api(loop_)->time_restart(timer_, nullptr);
  if (away_) {
    away_ = false;
    Say("the sound server is back");
  }
  // Before the first frame: a new stream starts at the server's own volume.
  applyGainLocked();
  // What the last server held unheard, first: the positions count it as
  // heard once the clock runs over it.
  tail_.rewrite(replay_, clock_.now(),
                [&](const float* stereo, std::size_t frames) { writeLocked(stereo, frames); });
  replay_ = 0;
  if (!corked_) {
    clock_.run();
    fillLocked();
    if (pa_operation* op = api_->stream_cork(stream_, 0, nullptr, nullptr)) {
      api_->operation_unref(op);
    }
  }
  api_->threaded_mainloop_signal(loop_, 0);
}

void PulseStream::failedLocked() {
  if (!everReady_) {
    // Never served: the owner chooses again (SDL, or this server later).
    if (!gaveUp_.exchange(true, std::memory_order_acq_rel) && !deciding_) {
      Say("the sound server took the connection but does not serve it; no sound until the next "
          "play");
    }
    if (timer_ != nullptr) {
      api_->threaded_mainloop_get_api(loop_)->time_restart(timer_, nullptr);
    }
    api_->threaded_mainloop_signal(loop_, 0);
    return;
  }
  if (ready_) {
    ready_ = false;
    replay_ = tail_.unheard(clock_.now());
    clock_.stand();
  }
  if (!away_) {
    away_ = true;
    Say("the sound server went away; playback goes on when it is back");
  }
  armTimerLocked(kRetryMs);
}

void PulseStream::disconnectLocked() {
  ready_ = false;
  if (stream_ != nullptr) {
    api_->stream_set_write_callback(stream_, nullptr, nullptr);
    api_->stream_set_state_callback(stream_, nullptr, nullptr);
    api_->stream_disconnect(stream_);
    api_->stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    api_->context_set_state_callback(context_, nullptr, nullptr);
    api_->context_disconnect(context_);
    api_->context_unref(context_);
    context_ = nullptr;
  }
}

void PulseStream::armTimerLocked(int ms) {
  pa_mainloop_api* loopApi = api_->threaded_mainloop_get_api(loop_);
  const timeval at = After(ms);
  if (timer_ == nullptr) {
    timer_ = loopApi->time_new(loopApi, &at, &PulseStream::Retry, this);
  } else {
    loopApi->time_restart(timer_, &at);
  }
}

void PulseStream::closeAll() {
  if (loop_ == nullptr) {
    return;
  }
  api_->threaded_mainloop_lock(loop_);
  gaveUp_.store(true, std::memory_order_release);
  if (timer_ != nullptr) {
    api_->threaded_mainloop_get_api(loop_)->time_free(timer_);
    timer_ = nullptr;
  }
  disconnectLocked();
  api_->threaded_mainloop_unlock(loop_);
  api_->threaded_mainloop_stop(loop_);
  api_->threaded_mainloop_free(loop_);
  loop_ = nullptr;
  clock_.run();  // whatever plays next is not held by us
}

void PulseStream::exclusive(const std::function<void()>& action) {
  api_->threaded_mainloop_lock(loop_);
  action();
  api_->threaded_mainloop_unlock(loop_);
}

void PulseStream::pauseLocked(bool corked) {
  if (corked == corked_) {
    return;
  }
  corked_ = corked;
  // Without a server, kept for the stream made when it is back.
  if (ready_) {
    if (pa_operation* op = api_->stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) {
      api_->operation_unref(op);
    }
  }
  if (corked) {
    clock_.stand();
  } else if (ready_) {
    clock_.run();
    // Nothing was rendered while corked (it would only have queued silence
    // before the resumed sound): what the server asked for meanwhile is due.
    fillLocked();
  }
}

void PulseStream::dropLocked() {
  if (ready_) {
    if (pa_operation* op = api_->stream_flush(stream_, nullptr, nullptr)) {
      api_->operation_unref(op);
    }
  }
  mixer_.dropQueued(clock_.now());
  // Nor is what a server that went away held written again.
  tail_.clear();
  replay_ = 0;
  // Nothing is written until the server asks: it asks for its whole buffer
  // once it has dropped it, and what we wrote before that would count as
  // held in front of what it asks for.
}

bool PulseStream::setGain(float gain) {
  if (loop_ == nullptr) {
    return false;
  }
  api_->threaded_mainloop_lock(loop_);
  gain_ = gain;
  if (ready_) {
    applyGainLocked();
  }
  api_->threaded_mainloop_unlock(loop_);
  return true;
}

void PulseStream::applyGainLocked() {
  pa_cvolume volume;
  api_->cvolume_set(&volume, 2, api_->sw_volume_from_linear(gain_));
  if (pa_operation* op = api_->context_set_sink_input_volume(
          context_, api_->stream_get_index(stream_), &volume, nullptr, nullptr)) {
    api_->operation_unref(op);
  }
}

bool PulseStream::writeLocked(const float* stereo, std::size_t frames) {
  return api_->stream_write(stream_, stereo, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) >=
         0;
}

void PulseStream::fillLocked() {
  if (corked_ || !ready_) {
    return;
  }
  std::size_t bytes = api_->stream_writable_size(stream_);
  if (bytes == static_cast<std::size_t>(-1)) {
    return;
  }
  // In front of the next chunk: what the buffer holds (the server asks for
  // what it lacks of its target). The server's latency figures cannot
  // serve: after a cork or flush they are far off (the sink's block, or
  // nothing) until the next timing update. Like SDL's model, this leaves
  // out the sink's own short latency.
  const pa_buffer_attr* attr = api_->stream_get_buffer_attr(stream_);
  std::size_t inFront =
      attr != nullptr && attr->tlength > bytes ? (attr->tlength - bytes) / kFrameBytes : 0;
  // A whole period at a time at most, so that the timing model sees each
  // chunk begin behind the one before it. (libpulse's own write buffers are
  // a little smaller than a period: rendered into them, each period would
  // come as two chunks, one of a few frames.)
  while (bytes >= kFrameBytes) {
    const std::size_t frames = std::min(bytes / kFrameBytes, periodFrames_);
    const std::int64_t now = clock_.now();
    // At least a frame in front: to the mixer, nothing in front means a
    // device that holds no more than the chunk (SDL), and the chunks
    // written behind this one would count it as heard at once (a period's
    // jump after every flush or new stream).
    mixer_.render(chunk_.data(), frames, now, std::max<std::size_t>(inFront, 1));
    if (!writeLocked(chunk_.data(), frames)) {
      return;
    }
    tail_.wrote(chunk_.data(), frames, now, inFront);
    bytes -= frames * kFrameBytes;
    inFront += frames;
  }
}

// The callbacks below are entered from libpulse's C code: nothing may
// unwind through it. Each turns a failure into its own fallback.

void PulseStream::ContextState(pa_context* context, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  const bool ran = GuardBoundary("the sound server's connection callback", [&] {
    if (context != stream->context_) {
      return;
    }
    const pa_context_state_t state = stream->api_->context_get_state(context);
    if (state == PA_CONTEXT_READY) {
      stream->openStreamLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
      stream->failedLocked();
    }
  });
  if (!ran) {
    stream->failedLocked();
  }
}

void PulseStream::StreamState(pa_stream* s, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  const bool ran = GuardBoundary("the sound server's stream callback", [&] {
    if (s != stream->stream_) {
      return;
    }
    const pa_stream_state_t state = stream->api_->stream_get_state(s);
    if (state == PA_STREAM_READY) {
      stream->readyLocked();
    } else if (!PA_STREAM_IS_GOOD(state)) {
      stream->failedLocked();
    }
  });
  if (!ran) {
    stream->failedLocked();
  }
}

void PulseStream::Write(pa_stream* s, std::size_t bytes, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  const bool ran =
      GuardRepeatedBoundary("rendering for the sound server", stream->renderFailed_, [&] {
        if (s == stream->stream_) {
          stream->fillLocked();
        }
      });
  if (ran) {
    return;
  }
  // Silence for what the server asked, so that it does not run dry.
  std::fill(stream->chunk_.begin(), stream->chunk_.end(), 0.0f);
  for (std::size_t left = bytes / kFrameBytes; left > 0;) {
    const std::size_t frames = std::min(left, stream->periodFrames_);
    if (!stream->writeLocked(stream->chunk_.data(), frames)) {
      break;
    }
    left -= frames;
  }
}

void PulseStream::Retry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  GuardBoundary("connecting to the sound server again", [&] {
    if (stream->ready_) {
      return;
    }
    // The server is away or has not answered in time: a new connection.
    stream->disconnectLocked();
    if (!stream->everReady_) {
      stream->failedLocked();
      return;
    }
    stream->connectLocked();
  });
}

void PulseStream::Decided(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  stream->decideDue_ = true;
  stream->api_->threaded_mainloop_signal(stream->loop_, 0);
}

}  // namespace tonaro::audiolib
