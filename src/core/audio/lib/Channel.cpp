/*
 * The decode thread moves converted stereo frames from the pipeline into the ring through fill(),
 * and the device callback drains the ring into the mix through mixInto(), recording in the tracker
 * what it took. The GUI thread seeks, reads position and level, and edits the equalizer under
 * pipelineMutex_, which the decode thread also takes. pending_ keeps the part of a pipeline step
 * that did not fit the ring, so frames carry over to the next fill instead of being lost. A
 * decoder that throws sets failed_ and sourceDone_, and after that fills return Done without
 * asking the source. Finish, position and level all compare the tracker's heard count, derived
 * from the device timing, with what it has taken.
 */
#include "audio/lib/Channel.h"

#include <algorithm>

#include "audio/lib/Boundary.h"
#include "audio/lib/pipeline/SampleOps.h"

namespace tonaro::audiolib {

namespace {
// The decode thread tops up a ring only when this much room is free.
constexpr std::size_t kMinFillFrames = 1024;
// The level meter looks at the last 20 ms heard.
constexpr std::size_t kLevelWindowFrames = outputformat::Rate / 50;
}  // namespace

// decoder_, isModule_ and lengthFrames_ read the decoder before pipeline_ takes it over; this
// works only because those members are declared, and so initialised, ahead of pipeline_.
Channel::Channel(std::unique_ptr<Decoder> decoder, bool allowEffects, std::size_t ringFrames)
    : decoder_(decoder.get()),
      isModule_(decoder->isModule()),
      allowEffects_(allowEffects),
      lengthFrames_(OutputLengthFrames(*decoder)),
      pipeline_(std::move(decoder)),
      ring_(ringFrames) {}

// The source must have ended, the ring must be empty, and every frame the callback took must have
// been heard; without the last test a channel would end while the device still holds its tail.
bool Channel::finished(const DeviceTiming& timing) const {
  return sourceDone_.load(std::memory_order_acquire) && ring_.size() == 0 &&
         heard(timing) == tracker_.taken();
}

std::uint64_t Channel::heard(const DeviceTiming& timing) const {
  return tracker_.heard(timing.nowNs, timing.periodFrames, outputformat::Rate);
}

// With lengthFrames_ 1000, a heard count of 1003 from resampler rounding reads 1000, and a cut
// file that finishes at 800 also reads 1000. A length of 0 is taken as unknown, and the raw heard
// count is returned.
std::uint64_t Channel::positionFrames(const DeviceTiming& timing) const {
  const std::uint64_t frames = heard(timing);
  if (lengthFrames_ == 0) {
    return frames;
  }
  // A source that ends early (a cut file) still ends at its length, and
  // rounding in the resampler must not carry the position past it.
  return finished(timing) ? lengthFrames_ : std::min(frames, lengthFrames_);
}

std::uint32_t Channel::level(const DeviceTiming& timing) const {
  if (state() != PlayState::Playing || finished(timing)) {
    return 0;  // nothing is heard
  }
  const std::uint64_t now = heard(timing);
  // Everything taken has been heard and nothing waits: the source has run
  // dry (a stream waiting for its server), and the device plays silence.
  if (ring_.size() == 0 && now == tracker_.taken()) {
    return 0;
  }
  return tracker_.peak(now, kLevelWindowFrames);
}

bool Channel::seek(std::uint64_t frame, CallbackBarrier& barrier, std::size_t primeFrames) {
  std::lock_guard lock(pipelineMutex_);
  if (failed_) {
    return false;
  }
  // An empty optional means the decoder threw, which fails the channel. A false value only means
  // the source cannot seek, and it leaves the ring, pending_ and the tracker as they were.
  const auto sought = GuardBoundary("decoder", std::optional<bool>(),
                                    [&] { return std::optional<bool>(pipeline_.seek(frame)); });
  if (!sought) {
    failLocked();
    return false;
  }
  if (!*sought) {
    return false;
  }
  pending_.clear();
  pendingOffset_ = 0;
  sourceDone_.store(false, std::memory_order_release);
  // The ring and tracker are reset while the callback is held still, so it never consumes from a
  // half-reset ring. Priming inside the same hold fills the ring before the callback next runs;
  // pipelineMutex_ is still held here, as fillLocked requires.
  barrier.runExclusive([&] {
    ring_.reset();
    tracker_.reset(frame);
    if (primeFrames != 0) {
      fillLocked(primeFrames);
    }
  });
  return true;
}

std::optional<std::size_t> Channel::addEqBand() {
  std::lock_guard lock(pipelineMutex_);
  // Once kMaxEffects bands exist, no band is added and nullopt is returned.
  if (pipeline_.equalizer().bandCount() >= kMaxEffects) {
    return std::nullopt;
  }
  return pipeline_.equalizer().addBand();
}

bool Channel::setEqBand(std::size_t band, const ParamEqParameters& params) {
  std::lock_guard lock(pipelineMutex_);
  return pipeline_.equalizer().setParameters(band, params);
}

bool Channel::eqBand(std::size_t band, ParamEqParameters& params) {
  std::lock_guard lock(pipelineMutex_);
  return pipeline_.equalizer().parameters(band, params);
}

Channel::Fill Channel::fill(std::size_t limitFrames) {
  std::lock_guard lock(pipelineMutex_);
  return fillLocked(limitFrames);
}

void Channel::prime(std::size_t frames) {
  std::lock_guard lock(pipelineMutex_);
  // Decodes only when fewer than `frames` are queued; otherwise it returns at once.
  if (ring_.size() < frames) {
    fillLocked(frames);
  }
}

Channel::Fill Channel::fillLocked(std::size_t limitFrames) {
  // A failed channel never touches its source again and reports Done, so the decode thread treats
  // it as ended.
  if (failed_) {
    return Fill::Done;
  }
  const auto filled = GuardBoundary("decoder", std::optional<Fill>(), [&] {
    return std::optional<Fill>(fillFromSource(limitFrames));
  });
  if (!filled) {
    failLocked();
    return Fill::Done;
  }
  return *filled;
}

void Channel::failLocked() {
  failed_ = true;
  pending_.clear();
  pendingOffset_ = 0;
  sourceDone_.store(true, std::memory_order_release);
}

Channel::Fill Channel::fillFromSource(std::size_t limitFrames) {
  for (;;) {
    if (pendingOffset_ < pending_.size()) {
      // pending_ is interleaved stereo, so two floats make a frame, and write() returns frames.
      // For example, 4096 pending floats (2048 frames) into a ring that takes 1500 frames moves
      // pendingOffset_ to 3000; the remaining 548 frames wait, and the call returns Full.
      const std::size_t frames = (pending_.size() - pendingOffset_) / 2;
      pendingOffset_ += 2 * ring_.write(pending_.data() + pendingOffset_, frames, limitFrames);
      if (pendingOffset_ < pending_.size()) {
        return Fill::Full;
      }
    }
    pending_.clear();
    pendingOffset_ = 0;
    if (pipeline_.ended()) {
      sourceDone_.store(true, std::memory_order_release);
      return Fill::Done;
    }
    // Stepping the pipeline with little room free would only grow pending_. The threshold is
    // min(1024, limit), so a limit of 512 needs all 512 frames free.
    if (ring_.writable(limitFrames) < std::min(kMinFillFrames, limitFrames)) {
      return Fill::Full;
    }
    if (!pipeline_.step(pending_)) {
      // A source waiting for data (a network stream) needs a quick return
      // only while little is buffered.
      return ring_.size() < limitFrames / 2 ? Fill::Waiting : Fill::Full;
    }
  }
}

void Channel::dropQueued(const DeviceTiming& timing) {
  tracker_.dropQueued(timing.nowNs, timing.periodFrames, outputformat::Rate);
}

void Channel::mixInto(float* out, std::size_t frames, float gain, std::int64_t nowNs,
                      std::size_t aheadFrames) {
  const std::size_t chunk = aheadFrames == 0 ? 0 : frames;
  // endCallback still runs with nothing taken while the channel is not playing, so the tracker
  // hears about every callback.
  if (state() != PlayState::Playing) {
    tracker_.endCallback(0, nowNs, aheadFrames, chunk);
    return;
  }
  float* at = out;
  // consume() may call this more than once per callback. `at` advances by each piece's float
  // count, so consecutive pieces land one after another in `out`.
  const std::size_t taken = ring_.consume(frames, [&](const float* stereo, std::size_t count) {
    tracker_.record(stereo, count);
    AddScaled(at, stereo, count * 2, gain);
    at += count * 2;
  });
  tracker_.endCallback(taken, nowNs, aheadFrames, chunk);
}

}  // namespace tonaro::audiolib
