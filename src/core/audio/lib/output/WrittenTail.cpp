/*
 * Keeps the newest written stereo frames in a ring. It counts as unheard what was queued at the
 * last write, minus what the rate says has played since then.
 */
#include "audio/lib/output/WrittenTail.h"

#include <cstring>

namespace tonaro::audiolib {

WrittenTail::WrittenTail(std::size_t capacityFrames, int rate)
    : ring_(2 * std::max<std::size_t>(capacityFrames, 1)), rate_(rate) {}

void WrittenTail::wrote(const float* stereo, std::size_t frames, std::int64_t nowNs,
                        std::size_t aheadFrames) {
  queued_ = aheadFrames + frames;
  wroteNs_ = nowNs;
  const std::size_t capacity = ring_.size() / 2;
  // Only the newest capacity frames fit, so the front of an overlong write is skipped.
  if (frames > capacity) {
    stereo += 2 * (frames - capacity);
    frames = capacity;
  }
  kept_ = std::min(capacity, kept_ + frames);
  while (frames > 0) {
    const std::size_t piece = std::min(frames, capacity - end_);
    std::memcpy(ring_.data() + 2 * end_, stereo, piece * 2 * sizeof(float));
    end_ = (end_ + piece) % capacity;
    stereo += 2 * piece;
    frames -= piece;
  }
}

std::size_t WrittenTail::unheard(std::int64_t nowNs) const {
  const double elapsed =
      static_cast<double>(std::max<std::int64_t>(0, nowNs - wroteNs_)) * rate_ / 1e9;
  const double left = static_cast<double>(queued_) - elapsed;
  return left <= 0.0 ? 0 : std::min(static_cast<std::size_t>(left), kept_);
}

void WrittenTail::clear() {
  kept_ = 0;
  queued_ = 0;
}

}  // namespace tonaro::audiolib
