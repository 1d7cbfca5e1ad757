#pragma once

// Stereo float resampling to the output rate through libsoxr.

#include <cstddef>
#include <vector>

struct soxr;

namespace tonaro::audiolib {

class Resampler {
 public:
  Resampler(int inputRate, int outputRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool valid() const { return soxr_ != nullptr; }
  int inputRate() const { return inputRate_; }
  // Appends the output for `frames` stereo input frames to `out`.
  void process(const float* in, std::size_t frames, std::vector<float>& out);
  // Appends what is still held back at the end of the input.
  void drain(std::vector<float>& out);
  // Forgets all state (after a seek).
  void clear();

 private:
  soxr* soxr_ = nullptr;
  int inputRate_;
  double ratio_;
};

}  // namespace tonaro::audiolib
