/*
 * Sums the received bytes into 250 ms buckets, and divides the bytes of the last five seconds by
 * the time since the oldest kept bucket began.
 */
#include "audio/lib/net/BitRateMeter.h"

namespace tonaro::audiolib {

void BitRateMeter::add(std::size_t bytes, Clock::time_point now) {
  if (buckets_.empty() || now - buckets_.back().start >= kBucket) {
    buckets_.push_back(Bucket{now, 0});
  }
  buckets_.back().bytes += bytes;
  while (now - buckets_.front().start > kWindow) buckets_.pop_front();
}

std::uint32_t BitRateMeter::kbps(Clock::time_point now) const {
  std::uint64_t bytes = 0;
  Clock::time_point oldest = now;
  for (const Bucket& b : buckets_) {
    if (now - b.start > kWindow) continue;
    bytes += b.bytes;
    if (b.start < oldest) oldest = b.start;
  }
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(now - oldest);
  if (span < kMinSpan) return 0;
  // Bits per millisecond equal kbit/s: 80,000 bytes over a 5,000 ms span give 640,000 / 5,000 =
  // 128.
  return static_cast<std::uint32_t>(bytes * 8 / static_cast<std::uint64_t>(span.count()));
}

}  // namespace tonaro::audiolib
