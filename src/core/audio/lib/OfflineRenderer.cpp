#include "audio/lib/OfflineRenderer.h"

#include <algorithm>
#include <vector>

namespace tonaro::audiolib {

namespace {
constexpr std::size_t kRingFrames = 2 * outputformat::Rate + 4096;
// Time between two renders: longer than a device period, so that all that
// was rendered counts as heard.
constexpr std::int64_t kRenderStepNs = 1'000'000'000;
}  // namespace

OfflineRenderer::OfflineRenderer(std::unique_ptr<Decoder> decoder, bool allowEffects,
                                 std::size_t bufferFrames)
    : channel_(std::move(decoder), allowEffects, kRingFrames), bufferFrames_(bufferFrames) {
  mixer_.add(&channel_);
  channel_.setState(PlayState::Playing);
}

std::size_t OfflineRenderer::render(float* out, std::size_t frames) {
  std::size_t taken = 0;
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t piece = std::min(kPeriodFrames, frames - done);
    channel_.fill(bufferFrames_);
    const std::uint64_t before = channel_.takenFrames();
    nowNs_ += kRenderStepNs;
    mixer_.render(out + 2 * done, piece, nowNs_);
    taken += static_cast<std::size_t>(channel_.takenFrames() - before);
    done += piece;
  }
  nowNs_ += kRenderStepNs;
  return taken;
}

std::uint64_t OfflineRenderer::renderToEnd(std::uint64_t maxFrames) {
  std::vector<float> buffer(kPeriodFrames * 2);
  std::uint64_t total = 0;
  while (total < maxFrames) {
    const std::size_t taken = render(buffer.data(), kPeriodFrames);
    total += taken;
    if (taken == 0 && finished()) {
      break;
    }
    if (taken == 0 && channel_.fill(bufferFrames_) == Channel::Fill::Waiting) {
      break;  // a source that has nothing to give; do not spin
    }
  }
  return total;
}

}  // namespace tonaro::audiolib
