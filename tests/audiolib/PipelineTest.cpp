// The conversion path without a device: equalizer, channel layout,
// resampling, ring buffer, heard position and peaks.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "audio/lib/OfflineRenderer.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audio/lib/output/OutputDevice.h"
#include "audio/lib/pipeline/FrameRing.h"
#include "audio/lib/pipeline/HeardTracker.h"
#include "audiolib/Fixtures.h"

namespace tonaro::audiolib {
namespace {

constexpr float kCenters[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};

// A float WAV, so that the decoded samples are exactly those written.
std::string WriteTone(const testsupport::TempFolder& dir, testsupport::SineSpec sine,
                      const std::string& name = "tone.wav") {
  const std::string path = dir.File(name);
  EXPECT_TRUE(testsupport::WriteSineSndfile(path, sine, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  return path;
}

std::vector<float> RenderAll(const std::string& path, const std::vector<ParamEqParameters>& bands,
                             std::size_t frames) {
  OfflineRenderer renderer(OpenStreamDecoder(OpenFileSource(path, 0, 0)));
  for (const auto& band : bands) {
    const auto index = renderer.channel().addEqBand();
    EXPECT_TRUE(index.has_value());
    EXPECT_TRUE(renderer.channel().setEqBand(*index, band));
  }
  std::vector<float> out(frames * 2);
  renderer.render(out.data(), frames);
  return out;
}

double Rms(const std::vector<float>& samples, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < samples.size(); ++i) {
    sum += double(samples[i]) * samples[i];
  }
  return std::sqrt(sum / double(samples.size() - from));
}

TEST(PipelineTest, FlatEqualizerAndTheWholePathLeaveSamplesUnchanged) {
  testsupport::TempFolder dir;
  testsupport::SineSpec sine;
  sine.frames = 20000;
  const std::string path = WriteTone(dir, sine);
  std::vector<ParamEqParameters> flat;
  for (float centre : kCenters) {
    flat.push_back({centre, 3.0f, 0.0f});
  }
  const auto withBands = RenderAll(path, flat, 20000);
  const auto without = RenderAll(path, {}, 20000);
  ASSERT_EQ(withBands.size(), without.size());
  EXPECT_EQ(0, std::memcmp(withBands.data(), without.data(), without.size() * sizeof(float)));
  for (std::size_t i = 0; i < 20000; ++i) {
    const float expected =
        static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 44100));
    ASSERT_EQ(withBands[2 * i], expected) << i;
    ASSERT_EQ(withBands[2 * i + 1], expected) << i;
  }
}

TEST(PipelineTest, BoostAtTheCentreLiftsTheToneAndLeavesOthersAlone) {
  testsupport::TempFolder dir;
  testsupport::SineSpec sine;
  sine.amplitude = 0.1;
  sine.frames = 44100;
  const std::string path = WriteTone(dir, sine);
  const auto flat = RenderAll(path, {}, 44100);
  const auto boosted = RenderAll(path, {{1000.0f, 3.0f, 12.0f}}, 44100);
  const auto elsewhere = RenderAll(path, {{10000.0f, 3.0f, 12.0f}}, 44100);
  const std::size_t settle = 2 * 4410;  // skip the filter's first 0.1 s
  EXPECT_NEAR(Rms(boosted, settle) / Rms(flat, settle), std::pow(10.0, 12.0 / 20.0), 0.1);
  EXPECT_NEAR(Rms(elsewhere, settle) / Rms(flat, settle), 1.0, 0.05);
}

TEST(PipelineTest, BandParametersAreKeptWithinWhatTheBandCanDo) {
  Equalizer eq(44100);
  const auto band = eq.addBand();
  ParamEqParameters got;
  ASSERT_TRUE(eq.setParameters(band, {20000.0f, 3.0f, 40.0f}));
  ASSERT_TRUE(eq.parameters(band, got));
  EXPECT_LT(got.centerHz, 44100.0f / 3.0f);
  EXPECT_GT(got.centerHz, 14000.0f);
  EXPECT_EQ(got.gainDb, 15.0f);
  EXPECT_FALSE(eq.setParameters(band, {NAN, 3.0f, 1.0f}));
  EXPECT_FALSE(eq.setParameters(band + 1, {1000.0f, 3.0f, 1.0f}));
  ASSERT_TRUE(eq.parameters(band, got));
  EXPECT_EQ(got.gainDb, 15.0f) << "a refused call changes nothing";
}

TEST(PipelineTest, MonoIsDoubledAndOtherRatesAreResampled) {
  testsupport::TempFolder dir;
  testsupport::SineSpec sine;
  sine.channels = 1;
  sine.rate = 48000;
  sine.frames = 48000;
  sine.frequency = 440.0;
  const std::string path = WriteTone(dir, sine);
  OfflineRenderer renderer(OpenStreamDecoder(OpenFileSource(path, 0, 0)));
  std::vector<float> out(2 * 44100);
  const std::size_t taken = renderer.render(out.data(), 44100);
  EXPECT_NEAR(double(taken), 44100.0, 2.0);
  int crossings = 0;
  for (std::size_t i = 1; i < 44000; ++i) {
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
  }
  EXPECT_NEAR(crossings, 2 * 440 * 44000 / 44100, 3) << "the tone keeps its pitch";
  EXPECT_NEAR(Rms(out, 8000), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(PipelineTest, SeekingRestartsTheOutputAtTheNewPosition) {
  testsupport::TempFolder dir;
  testsupport::SineSpec sine;
  sine.frames = 44100;
  const std::string path = WriteTone(dir, sine);
  OfflineRenderer renderer(OpenStreamDecoder(OpenFileSource(path, 0, 0)));
  std::vector<float> out(2 * 4096);
  renderer.render(out.data(), 4096);
  NoCallbackBarrier barrier;
  ASSERT_TRUE(renderer.channel().seek(33075, barrier));
  EXPECT_EQ(renderer.channel().positionFrames(renderer.timing()), 33075u);
  const std::uint64_t rest = renderer.renderToEnd(10 * 44100);
  EXPECT_EQ(rest, 44100u - 33075u);
  EXPECT_EQ(renderer.channel().positionFrames(renderer.timing()), 44100u);
}

TEST(PipelineTest, LevelsFollowWhatWasHeard) {
  testsupport::TempFolder dir;
  testsupport::SineSpec loud;
  loud.amplitude = 1.0;
  loud.frames = 44100;
  testsupport::SineSpec silent = loud;
  silent.amplitude = 0.0;
  for (const auto& [sine, low, high] :
       {std::tuple{loud, 32000u, 32768u}, std::tuple{silent, 0u, 0u}}) {
    const std::string path = WriteTone(dir, sine, "level.wav");
    OfflineRenderer renderer(OpenStreamDecoder(OpenFileSource(path, 0, 0)));
    std::vector<float> out(2 * 8192);
    renderer.render(out.data(), 8192);
    const std::uint32_t level = renderer.channel().level(renderer.timing());
    EXPECT_GE(level & 0xFFFF, low);
    EXPECT_LE(level & 0xFFFF, high);
    EXPECT_GE(level >> 16, low);
    EXPECT_LE(level >> 16, high);
    renderer.channel().setState(PlayState::Paused);
    EXPECT_EQ(renderer.channel().level(renderer.timing()), 0u) << "a paused channel is not heard";
  }
}

TEST(VolumeTest, OutputAndKindVolumesScaleTheSignal) {
  testsupport::TempFolder dir;
  testsupport::SineSpec sine;
  sine.frames = 4096;
  const std::string path = WriteTone(dir, sine);
  // A control at v of 100 gives the gain (v / 100)^2: loudness is heard
  // as about the 0.6th power of amplitude, so the square makes it grow
  // nearly evenly along the slider. Worked out by hand: 10 -> 0.01,
  // 50 -> 0.25, 80 -> 0.64, 90 -> 0.81.
  const std::pair<int, float> curve[] = {{0, 0.0f},   {10, 0.01f}, {50, 0.25f},
                                         {80, 0.64f}, {90, 0.81f}, {100, 1.0f}};
  for (const auto& [volume, gain] : curve) {
    EXPECT_NEAR(VolumeToGain(volume), gain, 1e-6) << volume;
  }
  for (int v = 1; v <= 100; ++v) {
    EXPECT_GT(VolumeToGain(v), VolumeToGain(v - 1));
  }
  // The output volume and the volume of the source's kind multiply.
  struct Case {
    int output, streams, modules;
    float expectedGain;
  };
  const Case cases[] = {
      {100, 100, 100, 1.0f}, {50, 100, 100, 0.25f},
      {100, 50, 100, 0.25f}, {90, 90, 100, 0.6561f},  // 0.81 * 0.81
      {100, 100, 0, 1.0f},                            // the module volume leaves streams alone
      {100, 0, 100, 0.0f},   {0, 100, 100, 0.0f},
  };
  const auto reference = RenderAll(path, {}, 4096);
  for (const auto& c : cases) {
    OfflineRenderer renderer(OpenStreamDecoder(OpenFileSource(path, 0, 0)));
    renderer.mixer().setOutputGain(VolumeToGain(c.output));
    renderer.mixer().setStreamGain(VolumeToGain(c.streams));
    renderer.mixer().setModuleGain(VolumeToGain(c.modules));
    std::vector<float> out(2 * 4096);
    renderer.render(out.data(), 4096);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], reference[i] * c.expectedGain, 1e-6)
          << c.output << " " << c.streams << " " << c.modules;
    }
  }
}

TEST(HeardTrackerTest, FramesStillInTheDeviceAreNotHeardYet) {
  HeardTracker tracker;
  std::vector<float> frames(2 * 2048, 0.25f);
  tracker.record(frames.data(), 2048);
  tracker.endCallback(2048, 1'000'000'000);
  const std::int64_t period = 2048LL * 1'000'000'000 / 44100;
  EXPECT_EQ(tracker.heard(1'000'000'000, 2048, 44100), 0u);
  EXPECT_NEAR(double(tracker.heard(1'000'000'000 + period / 2, 2048, 44100)), 1024.0, 2.0);
  EXPECT_EQ(tracker.heard(1'000'000'000 + period, 2048, 44100), 2048u);
  // Peaks: only what was heard counts.
  EXPECT_EQ(tracker.peak(0, 882), 0u);
  EXPECT_EQ(tracker.peak(2048, 882), (8192u << 16) | 8192u);
  tracker.reset(100000);
  EXPECT_EQ(tracker.taken(), 100000u);
  EXPECT_EQ(tracker.peak(100000, 882), 0u);
}

// The device's period (a long one, as a sound server is given): the levels
// follow what is heard through the whole period the callback took at once,
// loud at its start, quiet at its end, for every period after the first.
TEST(HeardTrackerTest, LevelsFollowTheHeardPartOfALongPeriod) {
  constexpr std::size_t kPeriod = OutputDevice::kPeriodFrames;
  constexpr std::int64_t kPeriodNs = std::int64_t{kPeriod} * 1'000'000'000 / 44100;
  HeardTracker tracker;
  std::vector<float> frames(2 * kPeriod, 0.0f);
  std::fill(frames.begin(), frames.begin() + 2 * 882, 0.5f);  // 20 ms loud, then silence
  std::int64_t now = 1'000'000'000;
  for (int callback = 0; callback < 4; ++callback) {
    SCOPED_TRACE(callback);
    tracker.record(frames.data(), kPeriod);
    tracker.endCallback(kPeriod, now);
    const std::uint64_t start = std::uint64_t(callback) * kPeriod;
    const std::uint64_t early = tracker.heard(now + kPeriodNs * 882 / kPeriod, kPeriod, 44100);
    EXPECT_NEAR(double(early), double(start + 882), 2.0);
    EXPECT_EQ(tracker.peak(early, 882), (16384u << 16) | 16384u);
    const std::uint64_t late = tracker.heard(now + kPeriodNs - 1, kPeriod, 44100);
    EXPECT_GT(late, start + kPeriod - 10);
    EXPECT_EQ(tracker.peak(late, 882), 0u);
    now += kPeriodNs;
  }
}

// A sound server holds a period in front of each one it is handed: what is
// heard grows evenly, a period behind what was taken, without the jump a
// model of one period would make at each callback; a channel that stops
// taking is still heard to the end of what the server holds; what the
// server drops never counts as heard.
TEST(HeardTrackerTest, FramesQueuedInFrontOfAChunkAreHeardBeforeIt) {
  constexpr std::size_t kPeriod = OutputDevice::kPeriodFrames;
  constexpr std::int64_t kStart = 1'000'000'000;
  const auto at = [](double frames) {
    return kStart + static_cast<std::int64_t>(frames * 1e9 / 44100);
  };
  HeardTracker tracker;
  std::vector<float> frames(2 * kPeriod, 0.25f);
  // The server asks for two periods at first, then for one whenever one
  // has played: the first plays at once, every later one behind another.
  for (int callback = 0; callback < 4; ++callback) {
    const double when = callback == 0 ? 0.0 : double(callback - 1) * kPeriod;
    tracker.record(frames.data(), kPeriod);
    tracker.endCallback(kPeriod, at(when), callback == 0 ? 0 : kPeriod, kPeriod);
    const std::uint64_t taken = tracker.taken();
    for (const double into : {0.0, 0.25, 0.5, 0.75, 0.999}) {
      SCOPED_TRACE(::testing::Message() << "callback " << callback << " + " << into);
      const double now = when + into * kPeriod;
      const double expected =
          callback == 0 ? into * kPeriod : double(taken) - 2.0 * kPeriod + into * kPeriod;
      EXPECT_NEAR(double(tracker.heard(at(now), kPeriod, 44100)), expected, 2.0);
    }
  }
  // Paused: it takes nothing, and the chunk in front is still heard out.
  const std::uint64_t taken = tracker.taken();
  const double pausedAt = 3.0 * kPeriod;
  tracker.endCallback(0, at(pausedAt), kPeriod, kPeriod);
  EXPECT_NEAR(double(tracker.heard(at(pausedAt), kPeriod, 44100)), double(taken) - kPeriod, 2.0);
  EXPECT_NEAR(double(tracker.heard(at(pausedAt + kPeriod / 2), kPeriod, 44100)),
              double(taken) - kPeriod / 2, 2.0);
  EXPECT_EQ(tracker.heard(at(pausedAt + kPeriod), kPeriod, 44100), taken);

  // Dropped halfway through a chunk: heard stands where it was.
  tracker.record(frames.data(), kPeriod);
  tracker.endCallback(kPeriod, at(5.0 * kPeriod), kPeriod / 2, kPeriod);
  const std::int64_t dropAt = at(5.0 * kPeriod + kPeriod / 4);
  const std::uint64_t heard = tracker.heard(dropAt, kPeriod, 44100);
  tracker.dropQueued(dropAt, kPeriod, 44100);
  EXPECT_EQ(heard, taken) << "the last chunk was still behind another";
  EXPECT_EQ(tracker.taken(), heard);
  EXPECT_EQ(tracker.heard(at(10.0 * kPeriod), kPeriod, 44100), heard);
}

// Our own server stream holds its whole buffer, three periods, in front of
// what is heard: a steady tone must read steady at every moment of every
// period, not fall to nothing while the oldest chunk plays.
TEST(HeardTrackerTest, ASteadyToneReadsSteadyWhileTheServerHoldsItsWholeBuffer) {
  constexpr std::size_t kPeriod = OutputDevice::kPeriodFrames;
  constexpr std::size_t kHeld = OutputDevice::kServerBufferFrames / kPeriod;
  constexpr std::int64_t kStart = 1'000'000'000;
  const auto at = [](double frames) {
    return kStart + static_cast<std::int64_t>(frames * 1e9 / 44100);
  };
  HeardTracker tracker;
  std::vector<float> frames(2 * kPeriod, 0.25f);
  // The server asks for its whole buffer at first, then for a period
  // whenever one has played.
  for (std::size_t chunk = 0; chunk < kHeld; ++chunk) {
    tracker.record(frames.data(), kPeriod);
    tracker.endCallback(kPeriod, at(0), chunk * kPeriod, kPeriod);
  }
  for (int played = 1; played <= 8; ++played) {
    const double when = double(played) * kPeriod;
    tracker.record(frames.data(), kPeriod);
    tracker.endCallback(kPeriod, at(when), (kHeld - 1) * kPeriod, kPeriod);
    for (const double into : {0.05, 0.25, 0.5, 0.75, 0.999}) {
      SCOPED_TRACE(::testing::Message() << played << " periods played + " << into);
      const std::uint64_t heard = tracker.heard(at(when + into * kPeriod), kPeriod, 44100);
      EXPECT_GT(heard, std::uint64_t(played) * kPeriod);
      EXPECT_EQ(tracker.peak(heard, 882), (8192u << 16) | 8192u);
    }
  }
}

TEST(FrameRingTest, KeepsOrderAcrossTheWrapAndHonoursTheLimit) {
  FrameRing ring(8);
  std::vector<float> in(2 * 6);
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i] = float(i);
  }
  EXPECT_EQ(ring.write(in.data(), 6, 4), 4u) << "no more than the limit";
  std::vector<float> out;
  auto take = [&](const float* p, std::size_t n) { out.insert(out.end(), p, p + 2 * n); };
  EXPECT_EQ(ring.consume(3, take), 3u);
  EXPECT_EQ(ring.write(in.data(), 6, 8), 6u);
  EXPECT_EQ(ring.consume(100, take), 7u);
  const std::vector<float> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0,  1,
                                       2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  ASSERT_EQ(out.size(), 20u);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6),
            std::vector<float>(expected.begin(), expected.begin() + 6));
  EXPECT_EQ(std::vector<float>(out.begin() + 6, out.end()),
            std::vector<float>(expected.begin() + 6, expected.end()));
}

}  // namespace
}  // namespace tonaro::audiolib
