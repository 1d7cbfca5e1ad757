/*
 * Hands decoded audio from a pushing thread to a reader that never blocks. push() copies each
 * block into a chunk and waits while the queued sample count is at or over the bound. pop() drains
 * the front chunks under the same mutex and wakes the waiting pusher. finish() and abort() decide
 * whether an empty queue means the end.
 */
#include "audio/lib/net/PcmFifo.h"

#include <algorithm>

namespace tonaro::audiolib {

PcmFifo::PcmFifo(std::size_t maxSamples) : maxSamples_(maxSamples) {}

bool PcmFifo::push(SourceFormat format, const float* samples, std::size_t frames) {
  // Nothing is queued here, and the call counts as done even after abort().
  if (frames == 0 || format.channels <= 0) return true;
  const std::size_t count = frames * static_cast<std::size_t>(format.channels);
  // Copied before locking: read() must never wait for an allocation.
  Chunk chunk{format, std::vector<float>(samples, samples + count), 0};
  std::unique_lock lock(mutex_);
  // One chunk may overshoot the bound; the next push waits for room.
  space_.wait(lock, [&] { return aborted_ || queuedSamples_ < maxSamples_; });
  if (aborted_) return false;
  chunks_.push_back(std::move(chunk));
  queuedSamples_ += count;
  if (chunks_.size() == 1) lastFormat_ = format;
  return true;
}

SourceFormat PcmFifo::format() const {
  std::lock_guard lock(mutex_);
  return chunks_.empty() ? lastFormat_ : chunks_.front().format;
}

ReadResult PcmFifo::pop(float* out, std::size_t maxFrames) {
  std::lock_guard lock(mutex_);
  ReadResult result;
  if (chunks_.empty()) {
    // An empty queue before finish() or abort() gives zero frames without an end, so the reader
    // sees starving.
    result.ended = finished_ || aborted_;
    return result;
  }
  const SourceFormat format = chunks_.front().format;
  const auto channels = static_cast<std::size_t>(format.channels);
  // Stops at a format border: with 3000 frames left at 44100 Hz followed by a 48000 Hz chunk,
  // pop(out, 10000) returns those 3000 frames only.
  while (result.frames < maxFrames && !chunks_.empty() &&
         chunks_.front().format.rate == format.rate &&
         chunks_.front().format.channels == format.channels) {
    Chunk& chunk = chunks_.front();
    const std::size_t available = (chunk.samples.size() - chunk.used) / channels;
    const std::size_t n = std::min(available, maxFrames - result.frames);
    std::copy_n(chunk.samples.begin() + static_cast<std::ptrdiff_t>(chunk.used), n * channels,
                out + result.frames * channels);
    chunk.used += n * channels;
    result.frames += n;
    queuedSamples_ -= n * channels;
    if (chunk.used == chunk.samples.size()) chunks_.pop_front();
  }
  lastFormat_ = chunks_.empty() ? format : chunks_.front().format;
  // Wakes a push() waiting at the bound now that samples have left.
  space_.notify_all();
  return result;
}

void PcmFifo::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
}

void PcmFifo::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  space_.notify_all();
}

bool PcmFifo::empty() const {
  std::lock_guard lock(mutex_);
  return chunks_.empty();
}

}  // namespace tonaro::audiolib
