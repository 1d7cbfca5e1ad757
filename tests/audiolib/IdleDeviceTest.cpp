// While nothing plays the library costs nothing: the SDL device (whose
// thread would keep playing silence) is closed a short while after the last
// sound and opened again on the next play, and the decode thread sleeps
// without a timeout. Positions must not notice any of it. The output is the
// null one, which closes while idle as SDL's does; its clock is moved by
// hand, so only the decode thread's own idle delay is waited for.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audiolib/Fixtures.h"
#include "support/RealLibraryFixture.h"
#include "support/WaitFor.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using testsupport::WaitFor;

constexpr std::uint32_t kFlags = audioflags::StreamAllowFx;
constexpr auto kIdleDelay = 60ms;
constexpr ByteCount kTenthOfASecond = 17640;

void Wait(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

class IdleDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(device.Open());
    lib.setIdleDelay(kIdleDelay);
  }

  AudioHandle Open(double seconds, const std::string& name) {
    return lib.StreamCreateFile(false, testsupport::WriteToneWav(dir.File(name), seconds), 0, 0,
                                kFlags);
  }

  bool Suspends() {
    return WaitFor([&] { return !lib.deviceActive(); }, 3000ms);
  }

  testsupport::TempFolder dir;
  testsupport::HandClockLibrary device;
  audiolib::RealAudioLibrary& lib = *device;
};

TEST_F(IdleDeviceTest, TheDeviceClosesAfterTheLastSoundAndPlayOpensItWherePlayingStopped) {
  EXPECT_TRUE(Suspends()) << "nothing has played since Init";
  const AudioHandle h = Open(3.0, "tone.wav");
  ASSERT_NE(h, 0u);
  Wait(2 * kIdleDelay);
  EXPECT_FALSE(lib.deviceActive()) << "opening a stream plays nothing";

  ASSERT_TRUE(lib.StreamPlay(h, false, 0));
  EXPECT_TRUE(lib.deviceActive()) << "play opens the device before it returns";
  device.Play(2);
  ASSERT_GT(lib.ChannelGetPosition(h), 3 * kTenthOfASecond);
  Wait(2 * kIdleDelay);
  EXPECT_TRUE(lib.deviceActive()) << "never closed under a playing channel";

  ASSERT_TRUE(lib.ChannelPause(h));
  ASSERT_TRUE(Suspends());
  const ByteCount held = lib.ChannelGetPosition(h);
  Wait(2 * kIdleDelay);
  EXPECT_EQ(lib.ChannelGetPosition(h), held) << "a closed device changes no position";

  ASSERT_TRUE(lib.ChannelResume(h));
  EXPECT_TRUE(lib.deviceActive());
  const ByteCount resumed = lib.ChannelGetPosition(h);
  EXPECT_GE(resumed, held);
  EXPECT_LE(resumed, held + kTenthOfASecond) << "resume goes on where pause left off";
  device.Play(2);
  EXPECT_GT(lib.ChannelGetPosition(h), held + 2 * kTenthOfASecond);

  // A seek while closed lands exactly, and play goes on from there.
  ASSERT_TRUE(lib.ChannelStop(h));
  ASSERT_TRUE(Suspends());
  const ByteCount target = lib.ChannelSeconds2Bytes(h, 2.0);
  ASSERT_TRUE(lib.ChannelSetPosition(h, target));
  EXPECT_EQ(lib.ChannelGetPosition(h), target);
  ASSERT_TRUE(lib.ChannelResume(h));
  device.Play();
  EXPECT_GT(lib.ChannelGetPosition(h), target + kTenthOfASecond);
  EXPECT_GT(lib.ChannelGetLevel(h), 0u) << "the sine is heard again";
}

TEST_F(IdleDeviceTest, AStreamThatEndedCanBePlayedAgainAfterTheDeviceClosed) {
  const AudioHandle h = Open(0.3, "short.wav");
  const ByteCount length = lib.StreamGetLength(h);
  ASSERT_TRUE(lib.StreamPlay(h, false, 0));
  device.Play(2);
  ASSERT_EQ(lib.ChannelGetPosition(h), length);
  ASSERT_TRUE(Suspends()) << "the end of the stream is the last sound";
  EXPECT_EQ(lib.ChannelGetPosition(h), length);

  ASSERT_TRUE(lib.StreamPlay(h, false, 0)) << "play at the end starts again";
  EXPECT_TRUE(lib.deviceActive());
  EXPECT_LT(lib.ChannelGetPosition(h), length / 2);
  device.Play(2);
  EXPECT_EQ(lib.ChannelGetPosition(h), length);
}

TEST_F(IdleDeviceTest, TheLibraryStoppedStaysStoppedAcrossTheClosedDevice) {
  const AudioHandle h = Open(2.0, "tone.wav");
  ASSERT_TRUE(Suspends());
  ASSERT_TRUE(lib.Stop());
  ASSERT_TRUE(lib.StreamPlay(h, false, 0));
  device.Play(2);
  EXPECT_EQ(lib.ChannelGetPosition(h), 0u) << "the device opened paused";
  ASSERT_TRUE(lib.Start());
  device.Play();
  EXPECT_GT(lib.ChannelGetPosition(h), kTenthOfASecond);
}

TEST_F(IdleDeviceTest, TheDecodeThreadSleepsWhileNothingPlays) {
  const AudioHandle playing = Open(3.0, "a.wav");
  const AudioHandle paused = Open(3.0, "b.wav");
  ASSERT_TRUE(lib.StreamPlay(paused, false, 0));
  ASSERT_TRUE(lib.ChannelPause(paused));
  ASSERT_TRUE(Suspends());
  Wait(50ms);  // the pass after the close

  // Fresh and paused channels, a closed device: not one wake-up.
  const std::uint64_t asleep = lib.decodePasses();
  Wait(4 * kIdleDelay);
  EXPECT_EQ(lib.decodePasses(), asleep);

  // A seek wakes it (to refill), and it falls asleep again.
  ASSERT_TRUE(lib.ChannelSetPosition(paused, lib.ChannelSeconds2Bytes(paused, 1.0)));
  EXPECT_TRUE(WaitFor([&] { return lib.decodePasses() > asleep; }, 1000ms));
  Wait(4 * kIdleDelay);  // the idle check, and the pass after it
  const std::uint64_t again = lib.decodePasses();
  Wait(4 * kIdleDelay);
  EXPECT_EQ(lib.decodePasses(), again);

  // While something plays it keeps the buffer full: a few passes a second.
  ASSERT_TRUE(lib.StreamPlay(playing, false, 0));
  const std::uint64_t started = lib.decodePasses();
  Wait(600ms);
  EXPECT_GE(lib.decodePasses(), started + 2);
  EXPECT_LE(lib.decodePasses(), started + 40) << "no busy waiting";
}

TEST_F(IdleDeviceTest, FreeAndInitWorkWhileTheDeviceIsClosed) {
  const AudioHandle h = Open(1.0, "tone.wav");
  ASSERT_TRUE(Suspends());
  ASSERT_TRUE(lib.Free());
  EXPECT_FALSE(lib.StreamPlay(h, false, 0));
  ASSERT_TRUE(lib.Init(-1, 44100, 0, nullptr));
  EXPECT_TRUE(lib.deviceActive()) << "Init opens the device: it tells whether there is one";
  const AudioHandle after = Open(1.0, "again.wav");
  ASSERT_TRUE(lib.StreamPlay(after, false, 0));
  device.Play();
  EXPECT_GT(lib.ChannelGetPosition(after), kTenthOfASecond);
}

}  // namespace
}  // namespace tonaro
