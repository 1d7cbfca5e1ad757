/*
 * Tracks how many frames of one channel the listener has heard, and the peaks of those frames. The
 * device callback calls record() for the frames it takes and endCallback() once per callback. The
 * counters they change sit under a sequence lock written through writeGuarded(), so heard() on any
 * thread retries until it reads one consistent callback. Peaks go into a ring of tagged block
 * words that peak() reads without the lock, skipping stale slots. reset() and dropQueued() rewrite
 * both the counters and the callback-only block state, so they need the callback held still.
 */
#include "audio/lib/pipeline/HeardTracker.h"

#include <algorithm>
#include <cmath>

#include "audio/lib/pipeline/SampleOps.h"

namespace tonaro::audiolib {

namespace {
// Clamps at full scale, so 1.0 and above give 32768, which still fits in the 16 bits each side has
// in a block word.
std::uint32_t ToLevel(float peak) {
  return static_cast<std::uint32_t>(std::lround(std::min(peak, 1.0f) * 32768.0f));
}
}  // namespace

void HeardTracker::record(const float* stereo, std::size_t frames) {
  while (frames > 0) {
    // Splits the input at block edges: with blockFrame_ at 290 and 10 frames, 4 frames finish
    // block 0 and the other 6 start block 1.
    const std::size_t intoBlock = static_cast<std::size_t>(blockFrame_ % kBlockFrames);
    const std::size_t count = std::min(frames, kBlockFrames - intoBlock);
    RaiseStereoPeaks(stereo, count, blockLeft_, blockRight_);
    blockFrame_ += count;
    stereo += 2 * count;
    frames -= count;
    if (intoBlock + count == kBlockFrames) {
      // Index of the block just completed. Its tag is that index plus one, so a slot zeroed by
      // reset() never matches any block.
      const std::uint64_t block = blockFrame_ / kBlockFrames - 1;
      blocks_[block % kBlocks].store(
          ((block + 1) << 32) | (ToLevel(blockRight_) << 16) | ToLevel(blockLeft_),
          std::memory_order_release);
      blockLeft_ = blockRight_ = 0.0f;
    }
  }
}

void HeardTracker::publishBlock() {
  // On a block edge, record() has already published everything. Otherwise the unfinished block is
  // published with its peaks so far. It is published again as it grows, because its peaks are kept
  // until it fills.
  if (blockFrame_ % kBlockFrames == 0) {
    return;
  }
  const std::uint64_t block = blockFrame_ / kBlockFrames;
  blocks_[block % kBlocks].store(
      ((block + 1) << 32) | (ToLevel(blockRight_) << 16) | ToLevel(blockLeft_),
      std::memory_order_release);
}

template <typename Change>
void HeardTracker::writeGuarded(Change change) {
  // An odd sequence marks a write in progress. The release fence keeps the field stores from
  // becoming visible before the odd value, so a reader that sees any of them also sees the
  // sequence change.
  const std::uint32_t seq = seq_.load(std::memory_order_relaxed);
  seq_.store(seq + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  change();
  seq_.store(seq + 2, std::memory_order_release);
}

void HeardTracker::endCallback(std::size_t frames, std::int64_t nowNs, std::size_t aheadFrames,
                               std::size_t chunkFrames) {
  // Published before the counters, so the meter sees this callback's peaks even while its block is
  // still filling.
  publishBlock();
  writeGuarded([&] {
    if (aheadFrames == 0) {
      clearChunks();  // nothing of earlier callbacks is left to hear
    } else {
      // Shifts the chunk history one place, dropping the oldest, then moves the previous last
      // callback into slot 0. older_[0] takes lastChunk_ before it is replaced with this
      // callback's chunk size.
      for (std::size_t i = older_.size() - 1; i > 0; --i) {
        older_[i].taken.store(older_[i - 1].taken.load(std::memory_order_relaxed),
                              std::memory_order_relaxed);
        older_[i].callbackNs.store(older_[i - 1].callbackNs.load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
        older_[i].ahead.store(older_[i - 1].ahead.load(std::memory_order_relaxed),
                              std::memory_order_relaxed);
        older_[i].frames.store(older_[i - 1].frames.load(std::memory_order_relaxed),
                               std::memory_order_relaxed);
      }
      older_[0].taken.store(lastTaken_.load(std::memory_order_relaxed), std::memory_order_relaxed);
      older_[0].callbackNs.store(lastCallbackNs_.load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
      older_[0].ahead.store(lastAhead_.load(std::memory_order_relaxed), std::memory_order_relaxed);
      older_[0].frames.store(lastChunk_, std::memory_order_relaxed);
    }
    lastChunk_ = chunkFrames;
    // taken_ and the last-callback fields change together inside the same guarded write, so a
    // reader never pairs a new total with an old callback time.
    taken_.store(taken_.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    lastTaken_.store(frames, std::memory_order_relaxed);
    lastCallbackNs_.store(nowNs, std::memory_order_relaxed);
    lastAhead_.store(aheadFrames, std::memory_order_relaxed);
  });
}

void HeardTracker::clearChunks() {
  for (auto& chunk : older_) {
    chunk.taken.store(0, std::memory_order_relaxed);
  }
}

namespace {
// Frames of a chunk still to be heard at `nowNs`: it plays out after the
// `ahead` frames in front of it, its channel's frames at its end.
double StillQueued(std::int64_t nowNs, std::int64_t callbackNs, double ahead, double frames,
                   int rate) {
  // Device time since the callback, as frames at `rate`. A `nowNs` before the callback counts as
  // no time passed.
  const double elapsedFrames =
      static_cast<double>(std::max<std::int64_t>(0, nowNs - callbackNs)) * rate / 1e9;
  return std::max(0.0, ahead + frames - elapsedFrames);
}
}  // namespace

std::uint64_t HeardTracker::heard(std::int64_t nowNs, std::size_t deviceFrames, int rate) const {
  std::uint64_t taken = 0;
  std::uint64_t lastTaken = 0;
  std::int64_t callbackNs = 0;
  std::uint64_t ahead = 0;
  double olderQueued = 0.0;
  // Sequence-lock read: copies the last callback and sums what older chunks still hold. It retries
  // if a write was under way (odd) or finished in between (sequence changed).
  for (;;) {
    const std::uint32_t before = seq_.load(std::memory_order_acquire);
    taken = taken_.load(std::memory_order_relaxed);
    lastTaken = lastTaken_.load(std::memory_order_relaxed);
    callbackNs = lastCallbackNs_.load(std::memory_order_relaxed);
    ahead = lastAhead_.load(std::memory_order_relaxed);
    olderQueued = 0.0;
    // Older chunks count only behind a nonzero ahead, which matches endCallback() clearing them
    // when it gets 0.
    if (ahead != 0) {
      for (const auto& chunk : older_) {
        const auto chunkTaken = static_cast<double>(chunk.taken.load(std::memory_order_relaxed));
        // Each chunk counts at most the frames its callback took, so a callback in which the
        // channel gave nothing adds nothing.
        olderQueued += std::min(
            chunkTaken,
            StillQueued(nowNs, chunk.callbackNs.load(std::memory_order_relaxed),
                        static_cast<double>(chunk.ahead.load(std::memory_order_relaxed)),
                        static_cast<double>(chunk.frames.load(std::memory_order_relaxed)), rate));
      }
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1) == 0 && before == seq_.load(std::memory_order_relaxed)) {
      break;
    }
  }
  // The last callback's frames play out over one device period after what
  // the device held in front of them (nothing, for SDL).
  const double last = std::min(static_cast<double>(lastTaken),
                               StillQueued(nowNs, callbackNs, static_cast<double>(ahead),
                                           static_cast<double>(deviceFrames), rate));
  // Earlier callbacks' frames are what the device held in front of it.
  const double front = StillQueued(nowNs, callbackNs, static_cast<double>(ahead), 0.0, rate);
  // Example at 44100 Hz with a 1024-frame period: the last callback took 1024 frames 10 ms ago
  // with nothing ahead. That is 441 frames elapsed, so last is 1024 - 441 = 583, front is 0, and
  // heard is taken - 583.
  const auto queued = static_cast<std::uint64_t>(last + std::min(front, olderQueued));
  // Clamped, so the result never wraps below zero when more is queued than was ever taken.
  return taken - std::min(taken, queued);
}

std::uint32_t HeardTracker::peak(std::uint64_t end, std::size_t window) const {
  // Frame 0 has no frames before it, and end - 1 below would wrap.
  if (end == 0) {
    return 0;
  }
  // The window is clipped at frame 0. Example: end 1000 and window 588 give begin 412 and blocks 1
  // to 3. Each block counts whole even when the window covers only part of it.
  const std::uint64_t begin = end > window ? end - window : 0;
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  for (std::uint64_t block = begin / kBlockFrames; block <= (end - 1) / kBlockFrames; ++block) {
    const std::uint64_t value = blocks_[block % kBlocks].load(std::memory_order_acquire);
    if ((value >> 32) != block + 1) {
      continue;  // not played yet, or already overwritten
    }
    left = std::max<std::uint32_t>(left, value & 0xFFFF);
    right = std::max<std::uint32_t>(right, (value >> 16) & 0xFFFF);
  }
  return left | (right << 16);
}

void HeardTracker::dropQueued(std::int64_t nowNs, std::size_t deviceFrames, int rate) {
  // Frames still queued in the device are taken off taken_. With lastTaken_ and lastAhead_ at 0
  // nothing counts as queued, so heard() afterwards returns exactly heardNow.
  const std::uint64_t heardNow = heard(nowNs, deviceFrames, rate);
  writeGuarded([&] {
    taken_.store(heardNow, std::memory_order_relaxed);
    lastTaken_.store(0, std::memory_order_relaxed);
    lastAhead_.store(0, std::memory_order_relaxed);
    clearChunks();
  });
  // Peaks of the dropped frames are overwritten by what is taken next.
  blockFrame_ = heardNow;
  blockLeft_ = blockRight_ = 0.0f;
}

void HeardTracker::reset(std::uint64_t frame) {
  writeGuarded([&] {
    taken_.store(frame, std::memory_order_relaxed);
    lastTaken_.store(0, std::memory_order_relaxed);
    lastAhead_.store(0, std::memory_order_relaxed);
    clearChunks();
  });
  // Zeroed slots carry tag 0, which no block (tag block + 1) matches, so peak() reads them as not
  // played.
  for (auto& block : blocks_) {
    block.store(0, std::memory_order_relaxed);
  }
  blockFrame_ = frame;
  blockLeft_ = blockRight_ = 0.0f;
}

}  // namespace tonaro::audiolib
