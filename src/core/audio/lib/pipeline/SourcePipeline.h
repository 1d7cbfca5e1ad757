#pragma once

// Decoder -> stereo -> 44100 Hz -> equalizer: one source made ready for the
// output. Used by one thread at a time (the channel's lock sees to that).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/lib/Decoder.h"
#include "audio/lib/pipeline/Equalizer.h"
#include "audio/lib/pipeline/Resampler.h"

namespace tonaro::audiolib {

class SourcePipeline {
 public:
  explicit SourcePipeline(std::unique_ptr<Decoder> decoder);

  Decoder& decoder() { return *decoder_; }
  Equalizer& equalizer() { return equalizer_; }

  // Decodes one piece of the source and appends it to `out` as output-rate
  // stereo frames. False when the source has nothing right now (a network
  // source waiting for data); true when something was added or the source ended.
  bool step(std::vector<float>& out);
  // True once the source has given everything it has.
  bool ended() const { return ended_; }
  // Moves to an output frame. False (and nothing changed) when the source
  // cannot seek.
  bool seek(std::uint64_t outputFrame);

 private:
  void convert(const float* in, std::size_t frames, const SourceFormat& format,
               std::vector<float>& out);
  void finish(std::vector<float>& out);

  std::unique_ptr<Decoder> decoder_;
  Equalizer equalizer_{outputformat::Rate};
  std::unique_ptr<Resampler> resampler_;
  std::vector<float> input_;
  std::vector<float> stereo_;
  bool ended_ = false;
};

// Length of a source in output frames, 0 when unknown.
std::uint64_t OutputLengthFrames(const Decoder& decoder);

}  // namespace tonaro::audiolib
