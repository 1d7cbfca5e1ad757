#include "audio/lib/output/PulseStream.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tonaro::audiolib {

namespace {
constexpr std::size_t kFrameBytes = 2 * sizeof(float);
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
  context_ = api_->context_new(api_->threaded_mainloop_get_api(loop_), "Tonaro");
  if (context_ == nullptr) {
    closeAll();
    return Opened::NoServer;
  }
  api_->context_set_state_callback(context_, &PulseStream::ContextState, this);
  // No autospawn: a desktop without a server plays through SDL instead.
  if (api_->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      api_->threaded_mainloop_start(loop_) < 0) {
    closeAll();
    return Opened::NoServer;
  }
  api_->threaded_mainloop_lock(loop_);
  Waited waited = waitFor([&] { return api_->context_get_state(context_) == PA_CONTEXT_READY; },
                          [&] { return !PA_CONTEXT_IS_GOOD(api_->context_get_state(context_)); });
  bool ok = waited == Waited::Ready;
  if (ok) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(rate_), 2};
    stream_ = api_->stream_new(context_, "Tonaro", &spec, nullptr);
    ok = stream_ != nullptr;
  }
  if (ok) {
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
    corked_ = corked;
    if (corked) {
      clock_.stand();
    }
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                      (corked ? PA_STREAM_START_CORKED : 0));
    waited = api_->stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) != 0
                 ? Waited::Failed
                 : waitFor([&] { return api_->stream_get_state(stream_) == PA_STREAM_READY; },
                           [&] { return !PA_STREAM_IS_GOOD(api_->stream_get_state(stream_)); });
    ok = waited == Waited::Ready;
  }
  alive_.store(ok, std::memory_order_release);
  if (ok) {
    fillLocked();  // what the server asked for while we waited
  }
  api_->threaded_mainloop_unlock(loop_);
  if (!ok) {
    closeAll();
  }
  return ok ? Opened::Yes : waited == Waited::TimedOut ? Opened::NoAnswer : Opened::NoServer;
}

PulseStream::Waited PulseStream::waitFor(const std::function<bool()>& ready,
                                         const std::function<bool()>& failed) {
  // libpulse's own waits have no time limit; a server that accepts the
  // connection and never answers must not hold the program.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
  while (!ready()) {
    if (failed()) {
      return Waited::Failed;
    }
    if (std::chrono::steady_clock::now() > end) {
      return Waited::TimedOut;
    }
    api_->threaded_mainloop_unlock(loop_);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    api_->threaded_mainloop_lock(loop_);
  }
  return Waited::Ready;
}

void PulseStream::closeAll() {
  if (loop_ == nullptr) {
    return;
  }
  api_->threaded_mainloop_lock(loop_);
  alive_.store(false, std::memory_order_release);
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
  if (corked == corked_ || !alive()) {
    return;
  }
  corked_ = corked;
  if (pa_operation* op = api_->stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) {
    api_->operation_unref(op);
  }
  if (corked) {
    clock_.stand();
  } else {
    clock_.run();
    // Nothing was rendered while corked (it would only have queued silence
    // before the resumed sound): what the server asked for meanwhile is due.
    fillLocked();
  }
}

void PulseStream::dropLocked() {
  if (!alive()) {
    return;
  }
  if (pa_operation* op = api_->stream_flush(stream_, nullptr, nullptr)) {
    api_->operation_unref(op);
  }
  mixer_.dropQueued(clock_.now());
  // Nothing is written until the server asks: it asks for its whole buffer
  // once it has dropped it, and what we wrote before that would count as
  // held in front of what it asks for.
}

void PulseStream::fillLocked() {
  if (corked_ || !alive()) {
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
    const std::size_t size = frames * kFrameBytes;
    mixer_.render(chunk_.data(), frames, clock_.now(), inFront);
    if (api_->stream_write(stream_, chunk_.data(), size, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      return;
    }
    bytes -= size;
    inFront += frames;
  }
}

void PulseStream::ContextState(pa_context* context, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  if (!PA_CONTEXT_IS_GOOD(stream->api_->context_get_state(context))) {
    stream->alive_.store(false, std::memory_order_release);
  }
}

void PulseStream::StreamState(pa_stream* s, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  if (!PA_STREAM_IS_GOOD(stream->api_->stream_get_state(s))) {
    stream->alive_.store(false, std::memory_order_release);
  }
}

void PulseStream::Write(pa_stream*, std::size_t, void* self) {
  static_cast<PulseStream*>(self)->fillLocked();
}

}  // namespace tonaro::audiolib
