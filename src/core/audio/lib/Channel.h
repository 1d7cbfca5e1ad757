#pragma once

// One open source (stream or module) on its way to the device: the source
// pipeline, the ring buffer between the decode thread and the device
// callback, the play state and what the listener has heard.
//
// Threads: the GUI thread opens, controls and frees; the decode thread calls
// fill(); the device callback calls mixInto(). The pipeline is guarded by a
// mutex that only the GUI and decode threads take; the callback takes none.
//
// The library owns each channel alone and frees it on its own thread: the
// decode thread and the mixer only borrow it, and both have let go when
// their remove() returns. So the destructor, which joins a network
// source's threads, never runs on the decode thread or the callback.
//
// A decoder that throws fails its channel: the source ends there (what is
// buffered still plays) and is never asked again; one line on stderr.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/lib/Decoder.h"
#include "audio/lib/pipeline/CallbackBarrier.h"
#include "audio/lib/pipeline/FrameRing.h"
#include "audio/lib/pipeline/HeardTracker.h"
#include "audio/lib/pipeline/SourcePipeline.h"

namespace tonaro::audiolib {

enum class PlayState { Fresh, Playing, Paused, Stopped };

// The device's timing as the callback last saw it.
struct DeviceTiming {
  std::int64_t nowNs = 0;
  std::size_t periodFrames = 0;
};

class Channel {
 public:
  // The most bands one channel takes.
  static constexpr std::size_t kMaxEffects = 32;

  Channel(std::unique_ptr<Decoder> decoder, bool allowEffects, std::size_t ringFrames);

  bool isModule() const { return isModule_; }
  bool allowsEffects() const { return allowEffects_; }
  std::uint64_t lengthFrames() const { return lengthFrames_; }
  // Thread-safe parts of the decoder.
  std::uint32_t bitRateKbps() const { return decoder_->bitRateKbps(); }
  std::optional<std::string> tags(int type) const { return decoder_->tags(type); }

  // --- GUI thread ---
  PlayState state() const { return state_.load(std::memory_order_acquire); }
  void setState(PlayState state) { state_.store(state, std::memory_order_release); }
  // Everything the source had has been played and heard.
  bool finished(const DeviceTiming& timing) const;
  // Something of it is still to be heard: it plays and has not finished.
  // Any thread.
  bool audible(const DeviceTiming& timing) const {
    return state() == PlayState::Playing && !finished(timing);
  }
  // Drops the buffered audio and continues at `frame`. False, with nothing
  // changed, when the source cannot seek (or has failed). `primeFrames`: decoded right away,
  // before the callback runs again (an output that dropped what it held
  // asks for its whole buffer at once, sooner than the decode thread wakes).
  bool seek(std::uint64_t frame, CallbackBarrier& barrier, std::size_t primeFrames = 0);
  std::uint64_t positionFrames(const DeviceTiming& timing) const;
  // Frames the device callback has taken (counted from the last seek's frame).
  std::uint64_t takenFrames() const { return tracker_.taken(); }
  std::uint32_t level(const DeviceTiming& timing) const;
  std::optional<std::size_t> addEqBand();
  bool setEqBand(std::size_t band, const ParamEqParameters& params);
  bool eqBand(std::size_t band, ParamEqParameters& params);

  // --- decode thread ---
  // Full: nothing to do for a while; Waiting: the source has nothing now and
  // the ring runs low, ask again soon; Done: the source has ended.
  enum class Fill { Full, Waiting, Done };
  // Tops the ring up to `limitFrames` queued frames.
  Fill fill(std::size_t limitFrames);
  // Fills the ring up to `frames` now, on the calling thread.
  void prime(std::size_t frames);
  // The source has ended and the callback has taken everything.
  bool drained() const { return sourceDone_.load(std::memory_order_acquire) && ring_.size() == 0; }

  // --- device callback ---
  // Adds up to `frames` frames times `gain` to `out` when playing. The
  // device holds `aheadFrames` in front of them (see HeardTracker).
  void mixInto(float* out, std::size_t frames, float gain, std::int64_t nowNs,
               std::size_t aheadFrames = 0);
  // The device dropped what it held. Only while the callback is held still.
  void dropQueued(const DeviceTiming& timing);

 private:
  std::uint64_t heard(const DeviceTiming& timing) const;
  // With pipelineMutex_ held: fillFromSource(), failing the channel when it throws.
  Fill fillLocked(std::size_t limitFrames);
  Fill fillFromSource(std::size_t limitFrames);
  void failLocked();

  Decoder* decoder_;  // owned by pipeline_
  const bool isModule_;
  const bool allowEffects_;
  const std::uint64_t lengthFrames_;
  std::atomic<PlayState> state_{PlayState::Fresh};

  std::mutex pipelineMutex_;
  SourcePipeline pipeline_;
  std::vector<float> pending_;  // converted frames that did not fit the ring yet
  std::size_t pendingOffset_ = 0;
  bool failed_ = false;  // the decoder threw: the source is never asked again

  FrameRing ring_;
  std::atomic<bool> sourceDone_{false};  // the pipeline has nothing more to give
  HeardTracker tracker_;
};

}  // namespace tonaro::audiolib
