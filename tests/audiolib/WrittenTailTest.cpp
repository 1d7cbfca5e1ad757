// What a sound server was given and had not yet played, kept to be written
// again after the server went away: the count follows the device timing,
// and the frames come back in order across the ring's end.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/lib/output/WrittenTail.h"

namespace tonaro::audiolib {
namespace {

constexpr int kRate = 1000;  // a frame a millisecond
constexpr std::int64_t kMs = 1'000'000;

// Frames whose left sample is their number, written `count` at a time.
std::vector<float> Numbered(int first, int count) {
  std::vector<float> stereo;
  for (int i = 0; i < count; ++i) {
    stereo.push_back(static_cast<float>(first + i));
    stereo.push_back(-static_cast<float>(first + i));
  }
  return stereo;
}

std::vector<float> Rewritten(WrittenTail& tail, std::size_t frames, int* pieces) {
  std::vector<float> out;
  *pieces = 0;
  tail.rewrite(frames, 0, [&](const float* stereo, std::size_t n) {
    ++*pieces;
    out.insert(out.end(), stereo, stereo + 2 * n);
  });
  return out;
}

TEST(WrittenTailTest, UnheardFollowsTheClockFromTheLastWriteAndNeverExceedsWhatIsKept) {
  WrittenTail tail(250, kRate);
  // Three chunks of 100 at 10 ms: the last one behind 200 still held.
  tail.wrote(Numbered(0, 100).data(), 100, 0, 0);
  tail.wrote(Numbered(100, 100).data(), 100, 0, 100);
  tail.wrote(Numbered(200, 100).data(), 100, 10 * kMs, 200);
  struct Case {
    std::int64_t atMs;
    std::size_t unheard;
  };
  for (const Case& c : {Case{10, 250}, Case{60, 250}, Case{110, 200}, Case{300, 10}, Case{310, 0},
                        Case{5000, 0}, Case{0, 250}}) {
    SCOPED_TRACE(c.atMs);
    EXPECT_EQ(tail.unheard(c.atMs * kMs), c.unheard);
  }
}

TEST(WrittenTailTest, RewriteGivesTheNewestFramesInOrderAcrossTheRingsEnd) {
  WrittenTail tail(250, kRate);
  for (int first = 0; first < 300; first += 100) {
    tail.wrote(Numbered(first, 100).data(), 100, 0, 0);
  }
  int pieces = 0;
  EXPECT_EQ(Rewritten(tail, 200, &pieces), Numbered(100, 200));
  EXPECT_EQ(pieces, 2) << "the ring wrapped";
  EXPECT_EQ(tail.unheard(0), 200u) << "what was written again is what is held now";
  EXPECT_EQ(tail.unheard(50 * kMs), 150u);
  EXPECT_EQ(Rewritten(tail, 1000, &pieces), Numbered(50, 250)) << "no more than is kept";

  tail.clear();
  EXPECT_EQ(tail.unheard(0), 0u);
  EXPECT_TRUE(Rewritten(tail, 100, &pieces).empty()) << "a dropped tail is not written again";
  EXPECT_EQ(pieces, 0);
}

TEST(WrittenTailTest, AChunkLongerThanTheRingKeepsItsEnd) {
  WrittenTail tail(64, kRate);
  tail.wrote(Numbered(0, 100).data(), 100, 0, 0);
  int pieces = 0;
  EXPECT_EQ(Rewritten(tail, 64, &pieces), Numbered(36, 64));
}

}  // namespace
}  // namespace tonaro::audiolib
