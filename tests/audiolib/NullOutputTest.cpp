// The library on an output that misbehaves on purpose (the null output's
// switches): a device that cannot be opened, a sound server that goes away
// while playing, a latency in front of what the device takes, and a device
// that takes frames as fast as they come.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "audio/lib/Mixer.h"
#include "audiolib/Fixtures.h"
#include "support/RealLibraryFixture.h"
#include "support/WaitFor.h"

namespace tonaro {
namespace {

using testsupport::WaitFor;

using namespace std::chrono_literals;
using audiolib::NullOutputSettings;

constexpr std::uint32_t kFlags = audioflags::StreamAllowFx;
constexpr std::uint64_t kPeriod = testsupport::HandClockLibrary::kPeriodFrames;

class MisbehavingOutputTest : public ::testing::Test {
 protected:
  AudioHandle Open(testsupport::HandClockLibrary& device, double seconds,
                   int format = SF_FORMAT_PCM_16) {
    const std::string path = dir.File("tone" + std::to_string(++files) + ".wav");
    return device->StreamCreateFile(false, testsupport::WriteToneWav(path, seconds, 0.5, format), 0,
                                    0, kFlags);
  }
  static std::uint64_t Frames(testsupport::HandClockLibrary& device, AudioHandle h) {
    return device->ChannelGetPosition(h) / 4;
  }

  testsupport::TempFolder dir;
  int files = 0;
};

TEST_F(MisbehavingOutputTest, ADeviceThatCannotOpenFailsInitCleanlyAndALaterInitWorks) {
  testsupport::HandClockLibrary device;
  device.output().setCannotOpen(true);
  EXPECT_FALSE(device->Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(device->Start()) << "no device";
  EXPECT_FALSE(device->Free()) << "nothing to free";
  EXPECT_EQ(Open(device, 0.5), 0u) << "no device, no stream";

  device.output().setCannotOpen(false);
  EXPECT_FALSE(device->Init(2, 44100, 0, nullptr)) << "there is one device only";
  ASSERT_TRUE(device.Open());
  const AudioHandle h = Open(device, 1.0);
  ASSERT_TRUE(device->StreamPlay(h, false, 0));
  device.Play();
  EXPECT_EQ(Frames(device, h), kPeriod);
}

TEST_F(MisbehavingOutputTest, ADeviceThatCannotOpenAgainAfterASuspendFailsPlayAndKeepsTheChannel) {
  testsupport::HandClockLibrary device;
  ASSERT_TRUE(device.Open());
  device->setIdleDelay(1ms);
  const AudioHandle h = Open(device, 2.0);
  ASSERT_TRUE(device->StreamPlay(h, false, 0));
  device.Play();
  ASSERT_TRUE(device->ChannelPause(h));
  ASSERT_TRUE(WaitFor([&] { return !device->deviceActive(); }, 3000ms))
      << "closed while nothing plays";

  device.output().setCannotOpen(true);
  EXPECT_FALSE(device->ChannelResume(h));
  EXPECT_FALSE(device->StreamPlay(h, false, 0));
  EXPECT_FALSE(device->ChannelResume(h));
  EXPECT_EQ(Frames(device, h), kPeriod) << "the position stays";

  device.output().setCannotOpen(false);
  ASSERT_TRUE(device->ChannelResume(h));
  device.Play();
  EXPECT_EQ(Frames(device, h), 2 * kPeriod);
}

// A server that goes away leaves its stream dead: nothing more is taken and
// the position stands (the channel has not ended: it still has sound to
// give). The next play connects anew and goes on from there.
TEST_F(MisbehavingOutputTest, AServerThatGoesAwayStopsThePositionAndTheNextPlayConnectsAnew) {
  NullOutputSettings settings;
  settings.holdsAndDrops = true;
  testsupport::HandClockLibrary device(settings);
  ASSERT_TRUE(device.Open());
  const AudioHandle h = Open(device, 3.0);
  ASSERT_TRUE(device->StreamPlay(h, false, 0));
  device.Play(2);
  EXPECT_TRUE(device->serverStream());

  device.output().goAway();
  EXPECT_FALSE(device->deviceActive());
  EXPECT_FALSE(device->serverStream());
  device.Play(3);
  EXPECT_EQ(Frames(device, h), 2 * kPeriod) << "nothing more is heard";
  EXPECT_FALSE(device->ChannelHasEnded(h));

  ASSERT_TRUE(device->ChannelPause(h));
  ASSERT_TRUE(device->ChannelResume(h));
  EXPECT_EQ(device.output().opens(), 2) << "connected anew";
  EXPECT_TRUE(device->deviceActive());
  device.Play();
  EXPECT_GT(Frames(device, h), 2 * kPeriod);
  EXPECT_LE(Frames(device, h), 3 * kPeriod);
}

TEST_F(MisbehavingOutputTest, AServerGoneWhileNothingPlaysIsDroppedAndPlayConnectsAnew) {
  NullOutputSettings settings;
  settings.holdsAndDrops = true;
  testsupport::HandClockLibrary device(settings);
  ASSERT_TRUE(device.Open());
  const AudioHandle h = Open(device, 1.0);
  device.output().goAway();
  EXPECT_FALSE(device->deviceActive());

  ASSERT_TRUE(device->StreamPlay(h, false, 0));
  EXPECT_EQ(device.output().opens(), 2);
  device.Play();
  EXPECT_EQ(Frames(device, h), kPeriod);
}

// What the device holds in front of each period is heard first: the
// position trails what was taken by the latency, and a stream ends only
// once that has played out.
TEST_F(MisbehavingOutputTest, ALatencyDelaysThePositionAndTheEndByItself) {
  for (const std::uint64_t latency : {std::uint64_t{0}, std::uint64_t{1000}, kPeriod / 2}) {
    SCOPED_TRACE(latency);
    NullOutputSettings settings;
    settings.latencyFrames = latency;
    testsupport::HandClockLibrary device(settings);
    ASSERT_TRUE(device.Open());
    const AudioHandle h = Open(device, 0.3);  // 13230 frames: less than two periods
    const std::uint64_t length = device->StreamGetLength(h) / 4;
    ASSERT_TRUE(device->StreamPlay(h, false, 0));
    device.Play();
    EXPECT_EQ(Frames(device, h), kPeriod - latency);
    device.Play();
    EXPECT_EQ(Frames(device, h), length - latency);
    EXPECT_EQ(device->ChannelHasEnded(h), latency == 0);
    device.Elapse(latency);
    EXPECT_EQ(Frames(device, h), length);
    EXPECT_TRUE(device->ChannelHasEnded(h));
  }
}

// Untimed, the device takes period after period as soon as it can: the
// whole stream arrives in order, at the volumes set, far sooner than it
// lasts.
TEST_F(MisbehavingOutputTest, AnUntimedDeviceGetsEveryFrameInOrderAtOnce) {
  NullOutputSettings settings;
  settings.untimed = true;
  testsupport::HandClockLibrary device(settings);
  ASSERT_TRUE(device.Open());
  ASSERT_TRUE(device->SetVolume(50));
  ASSERT_TRUE(device->SetGlobalVolumes(0, -1, 80));
  const AudioHandle h = Open(device, 3.0, SF_FORMAT_FLOAT);
  const ByteCount length = device->StreamGetLength(h);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(device->StreamPlay(h, false, 0));
  ASSERT_TRUE(WaitFor([&] { return device->ChannelHasEnded(h); }, 2500ms))
      << "sooner than it lasts";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
  EXPECT_EQ(device->ChannelGetPosition(h), length);

  std::vector<float> played;
  const std::vector<float> sound = device.output().sound();
  for (std::size_t at = 0; at + 1 < sound.size(); at += 2) {
    if (sound[at] != 0.0f || sound[at + 1] != 0.0f) {  // gaps where the decoder fell behind
      played.push_back(sound[at]);
      ASSERT_EQ(sound[at], sound[at + 1]);
    }
  }
  ASSERT_EQ(played.size(), length / 4 - 1) << "every frame but the first, which is 0";
  const float gain = audiolib::VolumeToGain(80) * audiolib::VolumeToGain(50);
  for (std::size_t i = 0; i < played.size(); ++i) {
    const auto source =
        static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i + 1) / 44100));
    ASSERT_EQ(played[i], source * gain) << i;
  }
}

}  // namespace
}  // namespace tonaro
