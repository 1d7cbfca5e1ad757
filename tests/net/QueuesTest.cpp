#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "audio/lib/net/BitRateMeter.h"
#include "audio/lib/net/ByteFifo.h"
#include "audio/lib/net/PcmFifo.h"

namespace tonaro::audiolib {
namespace {

using namespace std::chrono_literals;

TEST(ByteFifo, WriterWaitsWhenFullAndBytesArriveInOrder) {
  ByteFifo fifo(1000);
  std::string sent(10000, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
  std::atomic<bool> pushed{false};
  std::thread writer([&] {
    EXPECT_TRUE(fifo.push(sent.data(), sent.size()));
    pushed = true;
    fifo.finish();
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(pushed);  // held back: only 1000 bytes fit
  std::string got;
  char buf[333];
  while (std::size_t n = fifo.pop(buf, sizeof buf)) got.append(buf, n);
  writer.join();
  EXPECT_EQ(got, sent);
}

TEST(ByteFifo, AbortReleasesAWaitingWriterAndReader) {
  ByteFifo fifo(10);
  std::thread writer([&] { EXPECT_FALSE(fifo.push(std::string(100, 'x').data(), 100)); });
  ByteFifo empty(10);
  std::thread reader([&] {
    char c;
    EXPECT_EQ(empty.pop(&c, 1), 0u);
  });
  std::this_thread::sleep_for(10ms);
  fifo.abort();
  empty.abort();
  writer.join();
  reader.join();
}

// Each connection of a stream that reconnected is a segment: the reader gets
// one connection's bytes, then 0, and only goes on when it passes the border.
TEST(ByteFifo, ReadsStopAtSegmentBordersAndEmptySegmentsMakeNone) {
  ByteFifo fifo(64);
  EXPECT_EQ(fifo.endSegment(), 0u);  // nothing queued yet: no border
  ASSERT_TRUE(fifo.push("abcde", 5));
  EXPECT_EQ(fifo.endSegment(), 1u);
  EXPECT_EQ(fifo.endSegment(), 1u);  // a connection that brought nothing
  ASSERT_TRUE(fifo.push("fg", 2));
  EXPECT_EQ(fifo.endSegment(), 2u);
  ASSERT_TRUE(fifo.push("h", 1));
  fifo.finish();

  char buf[16];
  std::vector<std::string> segments;
  do {
    std::string segment;
    while (std::size_t n = fifo.pop(buf, sizeof buf)) segment.append(buf, n);
    segments.push_back(segment);
  } while (fifo.nextSegment());
  EXPECT_EQ(segments, (std::vector<std::string>{"abcde", "fg", "h"}));
}

TEST(ByteFifo, ReaderWaitingInASegmentWakesAtItsBorder) {
  ByteFifo fifo(64);
  ASSERT_TRUE(fifo.push("ab", 2));
  std::string got;
  std::thread reader([&] {
    char buf[16];
    while (std::size_t n = fifo.pop(buf, sizeof buf)) got.append(buf, n);
  });
  std::this_thread::sleep_for(20ms);  // the reader now waits for more
  fifo.endSegment();
  reader.join();
  EXPECT_EQ(got, "ab");
  EXPECT_TRUE(fifo.nextSegment());
  EXPECT_FALSE(fifo.nextSegment());  // not at a border any more
}

TEST(PcmFifo, ReadStopsAtAFormatChangeAndEndsAfterFinish) {
  PcmFifo fifo(1000);
  const float stereo[] = {1, 2, 3, 4, 5, 6};
  const float mono[] = {7, 8};
  ASSERT_TRUE(fifo.push({44100, 2}, stereo, 3));
  ASSERT_TRUE(fifo.push({22050, 1}, mono, 2));
  fifo.finish();
  float out[16] = {};
  EXPECT_EQ(fifo.format().rate, 44100);
  ReadResult r = fifo.pop(out, 2);
  EXPECT_EQ(r.frames, 2u);
  EXPECT_FALSE(r.ended);
  r = fifo.pop(out, 8);
  EXPECT_EQ(r.frames, 1u);  // the rest of the stereo chunk, not the mono one
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(fifo.format().rate, 22050);
  EXPECT_EQ(fifo.format().channels, 1);
  r = fifo.pop(out, 8);
  EXPECT_EQ(r.frames, 2u);
  EXPECT_EQ(out[1], 8);
  r = fifo.pop(out, 8);
  EXPECT_EQ(r.frames, 0u);
  EXPECT_TRUE(r.ended);
}

TEST(PcmFifo, EmptyButOpenMeansAskLater) {
  PcmFifo fifo(100);
  float out[4];
  const ReadResult r = fifo.pop(out, 2);
  EXPECT_EQ(r.frames, 0u);
  EXPECT_FALSE(r.ended);
}

TEST(BitRateMeter, MeasuresTheLastSecondsOnly) {
  BitRateMeter meter;
  const auto t0 = BitRateMeter::Clock::time_point{} + 100s;
  EXPECT_EQ(meter.kbps(t0), 0u);
  // 20 s at 320 kbit/s, then 10 s at 128 kbit/s, in 100 ms pieces.
  auto t = t0;
  for (int i = 0; i < 200; ++i, t += 100ms) meter.add(4000, t);
  EXPECT_NEAR(meter.kbps(t), 320, 10);
  for (int i = 0; i < 100; ++i, t += 100ms) meter.add(1600, t);
  EXPECT_NEAR(meter.kbps(t), 128, 5);
}

TEST(BitRateMeter, TooShortASpanGivesNoFigure) {
  BitRateMeter meter;
  const auto t0 = BitRateMeter::Clock::time_point{} + 100s;
  // A burst of 100 kB in the first 2 s must not show as 400 kbit/s.
  for (auto t = t0; t < t0 + 2s; t += 100ms) meter.add(5000, t);
  EXPECT_EQ(meter.kbps(t0 + 2s), 0u);
}

}  // namespace
}  // namespace tonaro::audiolib
