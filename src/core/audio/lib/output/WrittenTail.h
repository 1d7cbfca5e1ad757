#pragma once

// The last frames written to a sound server, and how many of them the
// device timing still counts as unheard: when the server goes away, what it
// held is lost, and writing that tail again first to the next server keeps
// what is heard in step with the positions (they count it as heard once
// the clock has run over it).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonaro::audiolib {

class WrittenTail {
 public:
  // Keeps up to `capacityFrames` stereo frames at `rate`.
  WrittenTail(std::size_t capacityFrames, int rate);

  // `frames` stereo frames were written at clock time `nowNs`, with
  // `aheadFrames` written before them still in front of them.
  void wrote(const float* stereo, std::size_t frames, std::int64_t nowNs, std::size_t aheadFrames);
  // Frames still unheard at `nowNs`: they play out one after another from
  // the last write on. Never more than are kept.
  std::size_t unheard(std::int64_t nowNs) const;
  // Calls `write(stereo, frames)` for the last `frames` frames kept (one or
  // two pieces, oldest first), then counts them as written at `nowNs` with
  // nothing in front.
  template <typename Write>
  void rewrite(std::size_t frames, std::int64_t nowNs, Write write) {
    frames = std::min(frames, kept_);
    const std::size_t capacity = ring_.size() / 2;
    const std::size_t begin = (end_ + capacity - frames) % capacity;
    const std::size_t first = std::min(frames, capacity - begin);
    if (first > 0) {
      write(ring_.data() + 2 * begin, first);
    }
    if (frames > first) {
      write(ring_.data(), frames - first);
    }
    queued_ = frames;
    wroteNs_ = nowNs;
  }
  // Nothing written is held any more (the server dropped it).
  void clear();

 private:
  std::vector<float> ring_;
  const int rate_;
  std::size_t end_ = 0;   // frame after the newest
  std::size_t kept_ = 0;  // frames kept, up to capacity
  std::size_t queued_ = 0;
  std::int64_t wroteNs_ = 0;
};

}  // namespace tonaro::audiolib
