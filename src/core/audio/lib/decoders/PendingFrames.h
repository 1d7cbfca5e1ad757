#pragma once

// Decoded interleaved samples waiting to be read: a codec hands out whole
// packets, the reader asks for blocks of its own size.

#include <cstddef>
#include <span>
#include <vector>

namespace tonaro::audiolib {

class PendingFrames {
 public:
  // Adds samples after those not yet taken.
  void append(std::span<const float> samples);
  // Adds `count` samples for the caller to fill in (a decoder that converts
  // into place).
  std::span<float> extend(std::size_t count);
  // Copies up to `maxFrames` frames of `channels` samples each into `out`;
  // returns how many frames it copied.
  std::size_t take(float* out, std::size_t maxFrames, std::size_t channels);
  // Drops what is left (the storage is kept for the next packets).
  void clear();
  // Nothing is left to take.
  bool empty() const { return taken_ == samples_.size(); }

 private:
  std::vector<float> samples_;
  std::size_t taken_ = 0;
};

}  // namespace tonaro::audiolib
