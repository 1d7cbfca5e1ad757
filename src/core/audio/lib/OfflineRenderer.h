#pragma once

// Pulls one source through the whole playback path (pipeline, ring buffer,
// mixer) as fast as it decodes, without a device or its clock. For tests
// and benchmarks of the path itself.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/lib/Channel.h"
#include "audio/lib/Mixer.h"

namespace tonaro::audiolib {

class OfflineRenderer {
 public:
  static constexpr std::size_t kPeriodFrames = 2048;

  explicit OfflineRenderer(std::unique_ptr<Decoder> decoder, bool allowEffects = true,
                           std::size_t bufferFrames = outputformat::Rate / 2);

  Channel& channel() { return channel_; }
  Mixer& mixer() { return mixer_; }
  // A timing under which everything rendered so far has been heard.
  DeviceTiming timing() const { return DeviceTiming{nowNs_, kPeriodFrames}; }

  // Renders `frames` output frames into `out` (interleaved stereo); returns
  // how many of them came from the source.
  std::size_t render(float* out, std::size_t frames);
  // Renders until the source is finished or `maxFrames` were taken; returns
  // the frames taken.
  std::uint64_t renderToEnd(std::uint64_t maxFrames);
  bool finished() const { return channel_.finished(timing()); }

 private:
  NoCallbackBarrier barrier_;
  Mixer mixer_;
  Channel channel_;
  std::size_t bufferFrames_;
  std::int64_t nowNs_ = 0;
};

}  // namespace tonaro::audiolib
