/*
 * Buffers decoded interleaved samples in one vector with a read cursor: append and extend add at
 * the end, take copies whole frames forward from the cursor, and clear empties both while the
 * vector keeps its capacity.
 */
#include "audio/lib/decoders/PendingFrames.h"

#include <algorithm>

namespace tonaro::audiolib {

void PendingFrames::append(std::span<const float> samples) {
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

// The span is valid only until the next append or extend, either of which may reallocate.
std::span<float> PendingFrames::extend(std::size_t count) {
  const std::size_t start = samples_.size();
  samples_.resize(start + count);
  return std::span<float>(samples_).subspan(start);
}

std::size_t PendingFrames::take(float* out, std::size_t maxFrames, std::size_t channels) {
  // Only whole frames are copied; a partial frame waits for more samples. channels must not be
  // zero.
  const std::size_t frames = std::min(maxFrames, (samples_.size() - taken_) / channels);
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(taken_), frames * channels, out);
  taken_ += frames * channels;
  return frames;
}

void PendingFrames::clear() {
  samples_.clear();
  taken_ = 0;
}

}  // namespace tonaro::audiolib
