// The decoders' queue of decoded samples: what comes out, in which order,
// across packets, partial reads and a seek's clear (the decoder tables only
// count the frames of whole files).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/lib/decoders/PendingFrames.h"

namespace tonaro::audiolib {
namespace {

// Two samples per frame: take() counts in frames, so a maxFrames of 3 hands out up to 6 samples.
constexpr std::size_t kChannels = 2;
// A sentinel no test sample equals, so any write past the frames taken shows up.
constexpr float kUntouched = -1.0f;

// One operation on the queue; emptyAfter is compared only after Take and Clear, while Append and
// Extend must leave the queue non-empty.
struct Step {
  enum Op { Append, Extend, Take, Clear } op;
  // Append, Extend: the samples added. Take: the samples expected out.
  std::vector<float> samples;
  std::size_t maxFrames = 0;
  bool emptyAfter = false;
};

struct Case {
  std::string name;
  std::vector<Step> steps;
};

TEST(PendingFramesTest, HandsOutWhatWasAddedInOrderUpToTheFramesAsked) {
  // In the second case, the take of 5 frames finds only 2 left (4 samples) and returns 2; the next
  // take then returns 0 with the queue empty.
  const Case cases[] = {
      {"one take across two packets",
       {{Step::Append, {1, 2, 3, 4}},
        {Step::Append, {5, 6}},
        {Step::Take, {1, 2, 3, 4, 5, 6}, 3, true}}},
      {"partial takes go on where the last stopped",
       {{Step::Append, {1, 2, 3, 4, 5, 6}},
        {Step::Take, {1, 2}, 1},
        {Step::Take, {3, 4, 5, 6}, 5, true},
        {Step::Take, {}, 1, true}}},
      {"a packet added after a partial take comes after the rest",
       {{Step::Append, {1, 2, 3, 4}},
        {Step::Take, {1, 2}, 1},
        {Step::Append, {5, 6}},
        {Step::Take, {3, 4, 5, 6}, 9, true}}},
      {"clear drops what was left",
       {{Step::Append, {1, 2, 3, 4}},
        {Step::Take, {1, 2}, 1},
        {Step::Clear, {}, 0, true},
        {Step::Append, {7, 8}},
        {Step::Take, {7, 8}, 4, true}}},
      {"samples filled in place follow those appended",
       {{Step::Append, {1, 2}},
        {Step::Extend, {9, 10, 11, 12}},
        {Step::Take, {1, 2, 9, 10}, 2},
        {Step::Take, {11, 12}, 2, true}}},
      {"nothing asked, nothing taken",
       {{Step::Append, {1, 2}}, {Step::Take, {}, 0}, {Step::Take, {1, 2}, 1, true}}},
  };
  // Each case starts from a new queue, which must be empty before anything is added.
  for (const Case& c : cases) {
    PendingFrames pending;
    EXPECT_TRUE(pending.empty()) << c.name;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const std::string where = c.name + ", step " + std::to_string(i);
      switch (step.op) {
        case Step::Append:
          pending.append(step.samples);
          break;
        case Step::Extend: {
          // extend() hands back room for exactly the samples asked, at the queue's end, filled
          // here in place before the next take.
          const auto room = pending.extend(step.samples.size());
          ASSERT_EQ(room.size(), step.samples.size()) << where;
          std::copy(step.samples.begin(), step.samples.end(), room.begin());
          break;
        }
        case Step::Take: {
          // 16 floats, 8 frames, is more than any case expects out, leaving untouched slots to
          // check.
          std::vector<float> out(16, kUntouched);
          const std::size_t frames = pending.take(out.data(), step.maxFrames, kChannels);
          // The frames returned must match the expected samples: 6 samples queued across two
          // packets with maxFrames 3 give 3 frames.
          ASSERT_EQ(frames * kChannels, step.samples.size()) << where;
          EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + step.samples.size()),
                    step.samples)
              << where;
          // Nothing is written past the frames taken.
          EXPECT_TRUE(std::all_of(out.begin() + step.samples.size(), out.end(), [](float sample) {
            return sample == kUntouched;
          })) << where;
          break;
        }
        case Step::Clear:
          pending.clear();
          break;
      }
      if (step.op != Step::Append && step.op != Step::Extend) {
        EXPECT_EQ(pending.empty(), step.emptyAfter) << where;
      } else {
        EXPECT_FALSE(pending.empty()) << where;
      }
    }
  }
}

}  // namespace
}  // namespace tonaro::audiolib
