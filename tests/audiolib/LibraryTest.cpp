// The real library: what the engine relies on. Most cases play on the null
// output, whose clock the test moves, so positions and levels are exact and
// nothing waits for the audio; those about SDL itself, and frees racing a
// running callback, play on SDL's dummy driver in real time.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/lib/CreateAudioLibrary.h"
#include "audio/lib/Mixer.h"
#include "audio/lib/output/OutputDevice.h"
#include "audiolib/Fixtures.h"
#include "support/RealLibraryFixture.h"
#include "support/WaitFor.h"

namespace tonaro {
namespace {

using testsupport::WaitFor;

// One second of 16-bit stereo at 44100 Hz: 44100 frames × 4 bytes.
constexpr double kBytesPerSecond = 176400.0;
constexpr std::uint32_t kStreamFlags = audioflags::StreamAllowFx;
constexpr std::uint32_t kMusicFlags = audioflags::MusicAllowFx;

// The device's period, the most that can still be heard after a pause.
constexpr std::uint64_t kPeriod = testsupport::HandClockLibrary::kPeriodFrames;
// Four bytes per frame (two 16-bit samples), the unit every position below is counted in.
constexpr ByteCount kPeriodBytes = kPeriod * 4;
// The hand clock and the real device must share a period, or the expected positions below would
// not match what the device takes.
static_assert(kPeriod == audiolib::OutputDevice::kPeriodFrames);

// Real-time sleep, only for the dummy-driver tests, where the SDL callback has to get a chance to
// run.
void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sine files made by the test.
class ToneFiles {
 public:
  // Writes a sine WAV of the given length and amplitude into the fixture's temporary folder and
  // returns its path, which is what the stream calls below are handed.
  std::string Wav(double seconds, double amplitude = 0.5, const std::string& name = "tone.wav") {
    return testsupport::WriteToneWav(dir.File(name), seconds, amplitude);
  }

  // Writes the module from MakeMod(16) under any name, so the extension need not match the
  // content. EXPECT rather than ASSERT lets the path come back even when the write fails; the
  // later open then fails in its own test.
  std::string Mod(const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(testsupport::WriteBytes(path, testsupport::MakeMod(16)));
    return path;
  }

  // The folder lives as long as the fixture, so every file written above stays readable until the
  // test ends.
  testsupport::TempFolder dir;
};

// The real library on the null output with the hand-moved clock.
class LibraryTest : public testsupport::HandClockLibraryTest, public ToneFiles {
 protected:
  // Settings reach the null output before the library opens it; LibraryHoldTest uses this to
  // choose the kind of output under test.
  explicit LibraryTest(audiolib::NullOutputSettings settings = {})
      : HandClockLibraryTest(settings) {}

  // Turns the heard position into seconds through the library's own conversion, for checks that
  // only need a bound.
  double Seconds(AudioHandle handle) {
    return lib->ChannelBytes2Seconds(handle, lib->ChannelGetPosition(handle));
  }
};

// The real library on SDL's dummy driver, in real time.
class LibraryOnDummyDriverTest : public testsupport::DummyDriverLibrary, public ToneFiles {};

// With no Init there is no device: start, stop, free and stream creation all fail, and the level
// of handle 0 is 0. The buffer length is still set and returned, since it needs no device.
TEST(LibraryWithoutDeviceTest, EverythingIsHarmlessBeforeInit) {
  testsupport::TempFolder dir;
  auto lib = CreateAudioLibrary();
  EXPECT_FALSE(lib->Start());
  EXPECT_FALSE(lib->Stop());
  EXPECT_FALSE(lib->Free());
  const std::string path = dir.File("a.wav");
  testsupport::SineSpec sine;
  ASSERT_TRUE(testsupport::WriteSineSndfile(path, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  EXPECT_EQ(lib->StreamCreateFile(false, path, 0, 0, kStreamFlags), 0u) << "no device, no stream";
  EXPECT_EQ(lib->ChannelGetLevel(0), 0u);
  EXPECT_FLOAT_EQ(lib->SetBufferLength(0.3f), 0.3f);
}

TEST(LibraryWithoutDeviceTest, OpeningTheDeviceLeavesTheSignalsToTheProgram) {
  // SDL's own handlers would swallow SIGTERM and SIGINT: the program could
  // then not be ended by them.
  testsupport::UseDummyDriver();
  // Only sa_handler is compared: the handlers in place before Init must be the ones in place after
  // it.
  struct sigaction termBefore {
  }, intBefore{}, termAfter{}, intAfter{};
  sigaction(SIGTERM, nullptr, &termBefore);
  sigaction(SIGINT, nullptr, &intBefore);
  auto lib = CreateAudioLibrary();
  ASSERT_TRUE(lib->Init(-1, 44100, 0, nullptr));
  sigaction(SIGTERM, nullptr, &termAfter);
  sigaction(SIGINT, nullptr, &intAfter);
  EXPECT_EQ(termAfter.sa_handler, termBefore.sa_handler);
  EXPECT_EQ(intAfter.sa_handler, intBefore.sa_handler);
}

TEST(LibraryOnDiskDriverTest, TheDeviceGetsEveryFrameInOrderAtTheVolumesSet) {
  // SDL's disk driver writes what the device would play to a file, as fast
  // as it is asked for (no pacing): the whole path can be checked exactly.
  testsupport::TempFolder dir;
  const std::string output = dir.File("out.raw");
  // The driver is remembered so that it can be put back as soon as the device is open.
  const std::string driver =
      getenv("SDL_AUDIODRIVER") != nullptr ? getenv("SDL_AUDIODRIVER") : "dummy";
  // The disk driver is chosen only through the environment, so these must be set before Init.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  // A delay of 0 removes the disk driver's pacing, so the device asks for frames as fast as the
  // library gives them.
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  testsupport::SineSpec sine;
  // 8000 frames of the default sine, written as float WAV so the source samples are exact.
  sine.frames = 8000;
  const std::string wav = dir.File("tone.wav");
  ASSERT_TRUE(testsupport::WriteSineSndfile(wav, sine, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
  {
    auto lib = CreateAudioLibrary();
    const bool opened = lib->Init(-1, 44100, 0, nullptr);
    // Restored before any ASSERT, so a failed check cannot leave later tests on the disk driver.
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(lib->SetVolume(50));
    ASSERT_TRUE(lib->SetGlobalVolumes(0, -1, 80));  // modules silent, streams at 80
    const AudioHandle h = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(lib->StreamPlay(h, false, 0));
    // Playing is done once the heard position reaches the stream's length; the two-second limit
    // only guards against a hang.
    EXPECT_TRUE(WaitFor([&] { return lib->ChannelGetPosition(h) == lib->StreamGetLength(h); },
                        std::chrono::milliseconds(2000)));
  }  // closes the device and the file
  const auto bytes = testsupport::ReadBytes(output);
  std::vector<float> played;
  // The disk file holds interleaved float stereo, 8 bytes a frame; a trailing partial frame is
  // ignored.
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    float frame[2];
    std::memcpy(frame, bytes.data() + at, 8);
    if (frame[0] != 0.0f || frame[1] != 0.0f) {  // underruns of a free-running device are silent
      played.push_back(frame[0]);
      ASSERT_EQ(frame[0], frame[1]);
    }
  }
  // The sine's first sample, sin(0), is exactly 0, so the silence filter above drops it along with
  // the underruns.
  ASSERT_EQ(played.size(), 7999u) << "every frame but the first, which is 0";
  // Volume v of 100 is the gain (v / 100)^2: streams at 80 give 0.64, the
  // output at 50 gives 0.25, together 0.16.
  constexpr float kGain = 0.16f;
  // played[i] is source frame i + 1 because frame 0 was dropped. For i = 0 that is
  // 0.5·sin(2π·1000/44100) ≈ 0.0710, and × 0.16 ≈ 0.01136 is expected.
  for (std::size_t i = 0; i < played.size(); ++i) {
    const float source = static_cast<float>(
        0.5 * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * double(i + 1) / 44100));
    ASSERT_NEAR(played[i], source * kGain, 1e-6) << i;
  }
}

// A second Init on an open device fails, and a second Free finds nothing to free. After Free the
// same object can be initialised again.
TEST(LibraryWithoutDeviceTest, InitTwiceFailsAndFreeAllowsANewInit) {
  testsupport::UseDummyDriver();
  auto lib = CreateAudioLibrary();
  ASSERT_TRUE(lib->Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(lib->Init(-1, 44100, 0, nullptr));
  EXPECT_TRUE(lib->Free());
  EXPECT_FALSE(lib->Free());
  EXPECT_TRUE(lib->Init(-1, 44100, 0, nullptr));
}

// Handles issued before Free do not survive into the next Init. The new stream gets a different
// handle and starts from 0, and each Init opens the output once more.
TEST_F(LibraryTest, FreeReleasesChannelsAndANewInitStartsClean) {
  const std::string wav = Wav(1.0);
  const AudioHandle before = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
  ASSERT_TRUE(lib->StreamPlay(before, false, 0));
  device.Play();
  ASSERT_GT(lib->ChannelGetPosition(before), 0u);
  ASSERT_TRUE(lib->Free());
  EXPECT_EQ(lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags), 0u) << "no device after Free";
  ASSERT_TRUE(lib->Init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(lib->StreamPlay(before, false, 0)) << "handles of before are gone";
  const AudioHandle after = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
  ASSERT_NE(after, 0u);
  EXPECT_NE(after, before);
  ASSERT_TRUE(lib->StreamPlay(after, false, 0));
  device.Play();
  // One Play of the hand clock is one period heard, from a fresh start.
  EXPECT_EQ(lib->ChannelGetPosition(after), kPeriodBytes);
  EXPECT_EQ(device.output().opens(), 2) << "one output for each Init";
}

// The position counts only what the device has taken and the clock has then played. Anything the
// decoder has buffered ahead does not count.
TEST_F(LibraryTest, PositionFollowsWhatWasHeard) {
  const AudioHandle h = lib->StreamCreateFile(false, Wav(3.0), 0, 0, kStreamFlags);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(lib->ChannelGetPosition(h), 0u);
  // Periods that pass before StreamPlay do not move the channel's position.
  device.Play(2);
  EXPECT_EQ(lib->ChannelGetPosition(h), 0u) << "not started yet";
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  for (std::uint64_t period = 1; period <= 4; ++period) {
    // Taken by the device, the period is heard as time goes on: never
    // ahead of the clock (the decoder runs half a second ahead).
    device.TakePeriod();
    // Taking a period adds nothing until time passes. For period 1 the position is 0 here,
    // kPeriod/4·4 bytes a quarter period later, and kPeriodBytes at the period's end.
    EXPECT_EQ(lib->ChannelGetPosition(h), (period - 1) * kPeriodBytes);
    device.Elapse(kPeriod / 4);
    EXPECT_EQ(lib->ChannelGetPosition(h), ((period - 1) * kPeriod + kPeriod / 4) * 4);
    device.Elapse(kPeriod - kPeriod / 4);
    EXPECT_EQ(lib->ChannelGetPosition(h), period * kPeriodBytes);
  }
  // Time with no TakePeriod: the device has nothing new, so the position stays at four periods.
  device.Elapse(kPeriod);
  EXPECT_EQ(lib->ChannelGetPosition(h), 4 * kPeriodBytes)
      << "a device that takes nothing plays nothing";
}

// Pause and stop answer at once: the channel gives the device nothing more,
// so what is heard after them is at most what the device already held (one
// period), never the half second buffered behind it; the position stands
// still from then on. Resume goes on from there.
struct HoldCase {
  // Whether ChannelStop or ChannelPause is tested; stop also makes a later pause fail.
  bool stop;
  bool holdsAndDrops;  // a sound server's stream: held at once
};

// Runs the pause/stop test once for each combination of call and output kind.
class LibraryHoldTest : public LibraryTest, public ::testing::WithParamInterface<HoldCase> {
 protected:
  // Settings is static because it has to read the parameter before the LibraryTest base is built.
  LibraryHoldTest() : LibraryTest(Settings()) {}
  static audiolib::NullOutputSettings Settings() {
    audiolib::NullOutputSettings settings;
    settings.holdsAndDrops = GetParam().holdsAndDrops;
    return settings;
  }
};

TEST_P(LibraryHoldTest, PauseAndStopHoldThePositionWithinOnePeriodAndResumeGoesOn) {
  const bool stop = GetParam().stop;
  const AudioHandle h = lib->StreamCreateFile(false, Wav(3.0), 0, 0, kStreamFlags);
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  device.Play(2);
  device.TakePeriod();
  device.Elapse(kPeriod / 2);  // half of what the device took is heard
  const ByteCount atCall = lib->ChannelGetPosition(h);
  // Two full periods have been heard, plus half of the one the device just took: 2.5 periods.
  ASSERT_EQ(atCall, (2 * kPeriod + kPeriod / 2) * 4);
  ASSERT_TRUE(stop ? lib->ChannelStop(h) : lib->ChannelPause(h));
  EXPECT_EQ(lib->ChannelGetLevel(h), 0u) << "nothing is heard while held";
  device.Elapse(kPeriod / 2);
  device.Play(2);  // what was already in the device plays out
  const ByteCount held = lib->ChannelGetPosition(h);
  if (GetParam().holdsAndDrops) {
    EXPECT_EQ(held, atCall) << "held at once";
  } else {
    // A plain device still plays out the half period it held, so the position stops exactly at 3
    // periods.
    EXPECT_EQ(held, 3 * kPeriodBytes)
        << "the rest of the period in the device, not the buffer behind it";
  }
  device.Play(2);
  EXPECT_EQ(lib->ChannelGetPosition(h), held);
  if (stop) {
    EXPECT_FALSE(lib->ChannelPause(h)) << "pausing a stopped channel changes nothing";
  }
  ASSERT_TRUE(lib->ChannelResume(h));
  device.Play();
  // A paused server stream kept the rest of its period: it is heard first.
  const ByteCount kept = GetParam().holdsAndDrops && !stop ? 3 * kPeriodBytes - held : 0;
  EXPECT_EQ(lib->ChannelGetPosition(h), held + kept + kPeriodBytes) << "resume goes on from there";
  EXPECT_TRUE(lib->StreamFree(h));
}

INSTANTIATE_TEST_SUITE_P(Outputs, LibraryHoldTest,
                         ::testing::Values(HoldCase{false, false}, HoldCase{true, false},
                                           HoldCase{false, true}, HoldCase{true, true}),
                         [](const auto& info) {
                           // Names such as "PauseOnAPlainDevice" or "StopOnAServerStream" identify
                           // the case in the test output.
                           return std::string(info.param.stop ? "Stop" : "Pause") +
                                  (info.param.holdsAndDrops ? "OnAServerStream" : "OnAPlainDevice");
                         });

TEST_F(LibraryTest, SeekingJumpsAndDropsWhatWasBuffered) {
  const AudioHandle h = lib->StreamCreateFile(false, Wav(3.0), 0, 0, kStreamFlags);
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  device.Play();
  const ByteCount target = lib->ChannelSeconds2Bytes(h, 2.0);
  // 2.0 s × 176400 bytes a second.
  EXPECT_EQ(target, 352800u);
  ASSERT_TRUE(lib->ChannelSetPosition(h, target));
  EXPECT_EQ(lib->ChannelGetPosition(h), target) << "at once";
  device.Play();
  // After the seek, the next period comes from the new place, so buffered audio from the old place
  // is never heard.
  EXPECT_EQ(lib->ChannelGetPosition(h), target + kPeriodBytes)
      << "the new place, not what was buffered";
  // Even one frame past the length is refused.
  EXPECT_FALSE(lib->ChannelSetPosition(h, lib->StreamGetLength(h) + 4)) << "past the end";
  // The failed seek leaves the channel past the 2.0 s it was moved to, instead of resetting it.
  EXPECT_GT(Seconds(h), 2.1) << "a failed seek leaves the position";
}

TEST_F(LibraryTest, AtTheEndThePositionStandsAtTheLength) {
  const AudioHandle h = lib->StreamCreateFile(false, Wav(0.3), 0, 0, kStreamFlags);
  const ByteCount length = lib->StreamGetLength(h);
  // 0.3 s is 13230 frames, 52920 bytes.
  EXPECT_EQ(length, static_cast<ByteCount>(0.3 * 44100) * 4);
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  device.Play();
  EXPECT_EQ(lib->ChannelGetPosition(h), kPeriodBytes);
  device.Play();
  // The position does not run past the end: it is held at the stream's length, and later periods
  // keep it there.
  EXPECT_EQ(lib->ChannelGetPosition(h), length);
  EXPECT_TRUE(lib->ChannelHasEnded(h));
  device.Play();
  EXPECT_EQ(lib->ChannelGetPosition(h), length);
  EXPECT_EQ(lib->ChannelGetLevel(h), 0u) << "after the end nothing is heard";
}

TEST_F(LibraryTest, LevelsOfAFullScaleSineAndOfSilence) {
  const AudioHandle loud =
      lib->StreamCreateFile(false, Wav(2.0, 1.0, "loud.wav"), 0, 0, kStreamFlags);
  const AudioHandle quiet =
      lib->StreamCreateFile(false, Wav(2.0, 0.0, "quiet.wav"), 0, 0, kStreamFlags);
  EXPECT_EQ(lib->ChannelGetLevel(loud), 0u) << "not playing";
  ASSERT_TRUE(lib->StreamPlay(loud, false, 0));
  ASSERT_TRUE(lib->StreamPlay(quiet, false, 0));
  device.Play();
  const std::uint32_t level = lib->ChannelGetLevel(loud);
  // The level packs one channel in the low 16 bits and the other in the high 16. A full-scale sine
  // must peak close to, but not above, 32768 in both.
  EXPECT_GT(level & 0xFFFF, 32000u);
  EXPECT_LE(level & 0xFFFF, 32768u);
  EXPECT_GT(level >> 16, 32000u);
  EXPECT_LE(level >> 16, 32768u);
  // Silence, and handle 0, both report a level of exactly 0.
  EXPECT_EQ(lib->ChannelGetLevel(quiet), 0u);
  EXPECT_EQ(lib->ChannelGetLevel(0), 0u);
}

TEST_F(LibraryTest, ModulesAreFoundByContentAndKindsAreKeptApart) {
  // The module content under a .wav name must still open through MusicLoad and never through
  // StreamCreateFile, so the kind is told from the bytes.
  const std::string mod = Mod("song.wav");  // a wrong extension
  EXPECT_EQ(lib->StreamCreateFile(false, mod, 0, 0, kStreamFlags), 0u);
  const AudioHandle music = lib->MusicLoad(false, mod, 0, 0, kMusicFlags);
  ASSERT_NE(music, 0u);
  // 1.92 s is 338688 bytes; the tolerance of 8 bytes is two frames.
  EXPECT_NEAR(double(lib->MusicGetLength(music, true)), 1.92 * kBytesPerSecond, 8.0);
  const AudioHandle stream = lib->StreamCreateFile(false, Wav(1.0), 0, 0, kStreamFlags);
  ASSERT_NE(stream, 0u);
  // A WAV file is not accepted as a module.
  EXPECT_EQ(lib->MusicLoad(false, Wav(1.0, 0.5, "other.wav"), 0, 0, kMusicFlags), 0u);

  // Stream calls on a module and music calls on a stream fail without effect.
  EXPECT_FALSE(lib->StreamPlay(music, false, 0));
  EXPECT_FALSE(lib->MusicPlay(stream));
  EXPECT_EQ(lib->StreamGetLength(music), 0u);
  EXPECT_EQ(lib->MusicGetLength(stream, true), 0u);
  EXPECT_FALSE(lib->StreamGetTags(music, tagtype::HttpHeaders).has_value());
  EXPECT_FALSE(lib->StreamFree(music));
  EXPECT_FALSE(lib->MusicFree(stream));
  ASSERT_TRUE(lib->MusicPlay(music));
  ASSERT_TRUE(lib->StreamPlay(stream, false, 0));
  device.Play();
  EXPECT_EQ(lib->ChannelGetPosition(music), kPeriodBytes);
  EXPECT_EQ(lib->ChannelGetPosition(stream), kPeriodBytes);
  EXPECT_TRUE(lib->MusicFree(music));
  EXPECT_TRUE(lib->StreamFree(stream));
}

TEST_F(LibraryTest, SourcesInMemoryAndPartsOfFilesOpen) {
  const auto wav = testsupport::ReadBytes(Wav(0.5));
  const std::string wavBytes(wav.begin(), wav.end());
  // true marks the string as the data itself rather than a path. 0.5 s is 22050 frames × 4 bytes.
  const AudioHandle stream = lib->StreamCreateFile(true, wavBytes, 0, 0, kStreamFlags);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(lib->StreamGetLength(stream), 22050u * 4);
  const auto mod = testsupport::MakeMod(16);
  // The module sits after 100 filler bytes and before a tail, so only the offset 100 with its
  // exact length finds it.
  const std::string modBytes = std::string(100, 'x') + std::string(mod.begin(), mod.end()) + "tail";
  EXPECT_NE(lib->MusicLoad(true, modBytes, 100, mod.size(), kMusicFlags), 0u);
  EXPECT_EQ(lib->MusicLoad(true, modBytes, 0, 0, kMusicFlags), 0u)
      << "the module does not start at 0";
  // An offset past the end of the data fails, and so does empty data.
  EXPECT_EQ(lib->StreamCreateFile(true, wavBytes, wavBytes.size() + 1, 0, kStreamFlags), 0u);
  EXPECT_EQ(lib->StreamCreateFile(true, "", 0, 0, kStreamFlags), 0u);
}

TEST_F(LibraryTest, HandleZeroAndFreedHandlesFailWithoutEffect) {
  const AudioHandle h = lib->StreamCreateFile(false, Wav(1.0), 0, 0, kStreamFlags);
  // The effect handle is kept so its use after StreamFree can be checked at the end.
  const AudioHandle fx = lib->ChannelSetFX(h, fxtype::ParamEq);
  ASSERT_NE(fx, 0u);
  ASSERT_TRUE(lib->StreamFree(h));
  // Handle 0, a freed handle and one never issued each fail every call without effect.
  for (AudioHandle bad : {AudioHandle{0}, h, AudioHandle{987654}}) {
    EXPECT_FALSE(lib->StreamPlay(bad, false, 0));
    EXPECT_FALSE(lib->MusicPlay(bad));
    EXPECT_FALSE(lib->StreamFree(bad));
    EXPECT_FALSE(lib->MusicFree(bad));
    EXPECT_EQ(lib->StreamGetLength(bad), 0u);
    EXPECT_EQ(lib->MusicGetLength(bad, true), 0u);
    EXPECT_FALSE(lib->StreamGetTags(bad, tagtype::IcyMetadata).has_value());
    EXPECT_EQ(lib->ChannelGetPosition(bad), 0u);
    // A bad handle gives a negative number of seconds, not 0.
    EXPECT_LT(lib->ChannelBytes2Seconds(bad, 176400), 0.0);
    EXPECT_EQ(lib->ChannelSeconds2Bytes(bad, 1.0), 0u);
    EXPECT_FALSE(lib->ChannelSetPosition(bad, 0));
    EXPECT_FALSE(lib->ChannelPause(bad));
    EXPECT_FALSE(lib->ChannelResume(bad));
    EXPECT_FALSE(lib->ChannelStop(bad));
    EXPECT_EQ(lib->ChannelGetLevel(bad), 0u);
    EXPECT_EQ(lib->ChannelSetFX(bad, fxtype::ParamEq), 0u);
    EXPECT_EQ(lib->ChannelGetBitRate(bad), 0u);
  }
  ParamEqParameters params;
  // Freeing the stream also ended its effect, so its handle fails for setting and reading.
  EXPECT_FALSE(lib->FXSetParameters(fx, {1000.0f, 3.0f, 2.0f})) << "effects go with their channel";
  EXPECT_FALSE(lib->FXGetParameters(fx, params));
  EXPECT_FALSE(lib->FXGetParameters(0, params));
}

TEST_F(LibraryTest, ConversionsCountSixteenBitStereoAt44100) {
  const AudioHandle h = lib->StreamCreateFile(false, Wav(1.0), 0, 0, kStreamFlags);
  EXPECT_DOUBLE_EQ(lib->ChannelBytes2Seconds(h, 176400), 1.0);
  EXPECT_DOUBLE_EQ(lib->ChannelBytes2Seconds(h, 0), 0.0);
  EXPECT_EQ(lib->ChannelSeconds2Bytes(h, 2.5), 441000u);
  // 0.0001 s is 4.41 frames; the result is rounded down to whole frames, 4 × 4 = 16 bytes.
  EXPECT_EQ(lib->ChannelSeconds2Bytes(h, 0.0001), 16u);
  EXPECT_EQ(lib->ChannelSeconds2Bytes(h, -1.0), 0u);
  // Long recordings do not wrap at 32 bits.
  EXPECT_EQ(lib->ChannelSeconds2Bytes(h, 7.0 * 3600), 4445280000u);
}

TEST_F(LibraryTest, EqualizerBandsNeedTheEffectFlagAndKeepTheirParameters) {
  const std::string wav = Wav(1.0);
  // Created with flags 0, so effects may not be added.
  const AudioHandle plain = lib->StreamCreateFile(false, wav, 0, 0, 0);
  EXPECT_EQ(lib->ChannelSetFX(plain, fxtype::ParamEq), 0u) << "effects were not allowed";
  const AudioHandle h = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
  EXPECT_EQ(lib->ChannelSetFX(h, 3), 0u) << "only the parametric band exists";
  const AudioHandle fx = lib->ChannelSetFX(h, fxtype::ParamEq);
  ASSERT_NE(fx, 0u);
  ASSERT_TRUE(lib->FXSetParameters(fx, {600.0f, 3.0f, -4.5f}));
  ParamEqParameters got;
  ASSERT_TRUE(lib->FXGetParameters(fx, got));
  EXPECT_EQ(got.centerHz, 600.0f);
  EXPECT_EQ(got.bandwidthSemitones, 3.0f);
  EXPECT_EQ(got.gainDb, -4.5f);
  ASSERT_TRUE(lib->FXSetParameters(fx, {18000.0f, 3.0f, 0.0f}));
  ASSERT_TRUE(lib->FXGetParameters(fx, got));
  // An 18000 Hz centre is not kept as given: it is read back below a third of the rate, 14700 Hz.
  EXPECT_LT(got.centerHz, 44100.0f / 3.0f);
}

TEST_F(LibraryTest, BitRateCountsAudioDataOnly) {
  const AudioHandle wav = lib->StreamCreateFile(false, Wav(1.0), 0, 0, kStreamFlags);
  // 44100 frames × 32 bits is 1411.2 kbit/s, reported as 1411.
  EXPECT_EQ(lib->ChannelGetBitRate(wav), 1411u);
  if (!testsupport::HaveLame()) {
    GTEST_SKIP() << "lame is not installed";
  }
  testsupport::SineSpec sine;
  const std::string mp3 = dir.File("tagged.mp3");
  // An embedded picture of 60 kB must not count as audio.
  const std::string picture = dir.File("cover.jpg");
  // 60000 bytes that begin with a JPEG start marker, large enough to skew the rate if it were
  // counted as audio.
  std::vector<std::uint8_t> jpeg(60000, 0x42);
  const std::uint8_t magic[] = {0xFF, 0xD8, 0xFF, 0xE0};
  std::copy(std::begin(magic), std::end(magic), jpeg.begin());
  ASSERT_TRUE(testsupport::WriteBytes(picture, jpeg));
  ASSERT_TRUE(testsupport::WriteSineMp3(mp3, sine, "-b 128 --ti '" + picture + "' --tt Naslov"));
  const AudioHandle h = lib->StreamCreateFile(false, mp3, 0, 0, kStreamFlags);
  ASSERT_NE(h, 0u);
  // With the picture excluded, the reported rate stays within 3 kbit/s of the 128 the encoder was
  // asked for.
  EXPECT_NEAR(lib->ChannelGetBitRate(h), 128u, 3u);
}

TEST_F(LibraryTest, BufferLengthIsClamped) {
  // Buffer lengths are clamped to between 0.15 and 2 seconds; values inside the range are kept.
  EXPECT_FLOAT_EQ(lib->SetBufferLength(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(lib->SetBufferLength(0.01f), 0.15f);
  EXPECT_FLOAT_EQ(lib->SetBufferLength(0.5f), 0.5f);
  // Volumes run to 100; 101 is refused.
  EXPECT_FALSE(lib->SetVolume(101));
  EXPECT_TRUE(lib->SetVolume(90));
  EXPECT_TRUE(lib->SetGlobalVolumes(90, 90, 90));
}

// Frees race SDL's running callback here.
TEST_F(LibraryOnDummyDriverTest, FreeingPlayingChannelsIsSafe) {
  const std::string wav = Wav(2.0);
  const std::string mod = Mod("m.mod");
  // Twenty rounds, each freeing a playing stream with ten equalizer bands and a playing module.
  // Every fourth round waits so the callback has surely run before the frees.
  for (int i = 0; i < 20; ++i) {
    const AudioHandle s = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
    const AudioHandle m = lib->MusicLoad(false, mod, 0, 0, kMusicFlags);
    ASSERT_NE(s, 0u);
    ASSERT_NE(m, 0u);
    for (int band = 0; band < 10; ++band) {
      lib->FXSetParameters(lib->ChannelSetFX(s, fxtype::ParamEq), {1000.0f, 3.0f, 6.0f});
    }
    lib->StreamPlay(s, false, 0);
    lib->MusicPlay(m);
    if (i % 4 == 0) {
      Wait(10);
    }
    // A seek of one second (44100 frames × 4 bytes) just before the free, so the seek and the free
    // both meet the running callback.
    lib->ChannelSetPosition(s, 44100 * 4);
    EXPECT_TRUE(lib->StreamFree(s));
    EXPECT_TRUE(lib->MusicFree(m));
  }
  // And everything still open when the library goes.
  const AudioHandle last = lib->StreamCreateFile(false, wav, 0, 0, kStreamFlags);
  lib->StreamPlay(last, false, 0);
  // The library is destroyed with this stream still open and playing.
  lib.reset();
}

TEST_F(LibraryOnDummyDriverTest, UnreachableAddressesGiveNoHandle) {
  // Port 1 on the local host is not listening, so the connection fails and no handle is given.
  EXPECT_EQ(lib->StreamCreateURL("http://127.0.0.1:1/none", 0, audioflags::StreamWantMetadata, ""),
            0u);
}

}  // namespace
}  // namespace tonaro
