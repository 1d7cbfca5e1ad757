// Transport, time conversions, volumes, buffer, levels, bit rate, file types.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"

namespace tonaro::enginetest {
namespace {

using Calls = std::vector<std::string>;

// With no channel open, each transport call still changes State and passes handle 0 to the
// library, as the recorded log shows.
TEST_F(EngineTest, PauseResumeStopSetTheirStateEvenWithNothingOpen) {
  engine.Resume();
  EXPECT_EQ(engine.State, asPlaying);
  engine.Pause();
  EXPECT_EQ(engine.State, asPaused);
  engine.Stop();
  EXPECT_EQ(engine.State, asStopped);
  EXPECT_EQ(lib.Log(), (Calls{"ChannelResume(0)", "ChannelPause(0)", "ChannelStop(0)"}));
}

// The first file opened in the fake gets handle 1. Stop only sets the channel to Stopped and does
// not free it, so the channel stays open after Stop.
TEST_F(EngineTest, TransportReachesTheChannel) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(60000));
  engine.PlayFile("/m/a.mp3");
  engine.Pause();
  EXPECT_EQ(lib.Find(1)->play, fakes::FakePlay::Paused);
  engine.Resume();
  EXPECT_EQ(lib.Find(1)->play, fakes::FakePlay::Playing);
  engine.Stop();
  EXPECT_EQ(lib.Find(1)->play, fakes::FakePlay::Stopped);
  EXPECT_TRUE(lib.IsOpen(1));  // Stop keeps the channel
}

// One row of the table: the seconds the library's conversion hook returns, and the milliseconds
// the engine must report for them.
struct ConversionCase {
  double librarySeconds;
  std::int32_t milliseconds;
};

class Conversion : public EngineTest, public ::testing::WithParamInterface<ConversionCase> {};

// Both GetPosition and GetLength convert through ChannelBytes2Seconds, so one hook drives both.
// For example, 1.2345 s gives 1234 ms because the value is truncated, not rounded. Negative
// seconds and NaN give 0.
TEST_P(Conversion, SecondsBecomeTruncatedNonNegativeMilliseconds) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(1000));
  engine.PlayFile("/m/a.mp3");
  const double seconds = GetParam().librarySeconds;
  lib.bytes2Seconds = [seconds](AudioHandle, ByteCount) { return seconds; };
  EXPECT_EQ(engine.GetPosition(), GetParam().milliseconds);
  EXPECT_EQ(engine.GetLength(), GetParam().milliseconds);
}

// A value of 1e12 s is 1e15 ms, which is far above 2147483647, so the result is clamped to the
// int32 maximum. A value of 2.99999999 s becomes 3.0 as a float before it is truncated.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(ConversionCase{1.2345, 1234}, ConversionCase{2.9999, 2999},
                      ConversionCase{0.0009, 0}, ConversionCase{0.0, 0}, ConversionCase{-0.5, 0},
                      ConversionCase{-1.0, 0}, ConversionCase{std::nan(""), 0},
                      // The seconds are taken as a 32-bit float, as the library gives them.
                      ConversionCase{2.99999999, 3000},
                      ConversionCase{1e12, std::numeric_limits<std::int32_t>::max()}));

// GetPosition does not cache. The log shows that each call asks the library for the byte position
// and then converts exactly those bytes to seconds.
TEST_F(EngineTest, PositionAndLengthFollowTheChannel) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(180000));
  engine.PlayFile("/m/a.mp3");
  lib.SetPositionMs(1, 61250);
  EXPECT_EQ(engine.GetPosition(), 61250);
  EXPECT_EQ(engine.GetLength(), 180000);
  lib.ClearLog();
  engine.GetPosition();
  EXPECT_EQ(lib.Log(), (Calls{"ChannelGetPosition(1)",
                              "ChannelBytes2Seconds(1," + std::to_string(BytesOfMs(61250)) + ")"}));
}

// 176,400 bytes a second pass 2^32 after 6 h 45 min; a 7-hour recording must
// keep its length and position.
TEST_F(EngineTest, LongRecordingsKeepTheirLengthAndPosition) {
  // Seven hours is 25,200 s × 176,400 = 4,445,280,000 bytes, which is above 2^32 − 1.
  // ChannelLength must therefore be held in a type wider than 32 bits.
  const ByteCount sevenHours = BytesOfMs(7LL * 3600 * 1000);
  ASSERT_GT(sevenHours, 0xFFFFFFFFull);
  lib.AddStreamFile("/m/night.wav", sevenHours);
  engine.PlayFile("/m/night.wav");
  EXPECT_EQ(engine.ChannelLength, sevenHours);
  EXPECT_EQ(engine.GetLength(), 7 * 3600 * 1000);
  lib.SetPositionMs(1, 6LL * 3600 * 1000 + 50 * 60 * 1000);  // 6 h 50 min
  // At 6 h 50 min, or 24,600 s, adjacent float values lie about 1.95 ms apart, which is why the
  // tolerance is 2 ms.
  EXPECT_NEAR(engine.GetPosition(), 24600000, 2);            // the library's float seconds
}

// 2500 ms is 2.5 s. floor(2.5 × 44100) = 110250 frames, and 110250 × 4 = 441000 bytes. Reading the
// position back converts 441000 / 176400 = 2.5 s, which gives 2500 ms.
TEST_F(EngineTest, SetPositionSeeksToTheLibrarysBytesFor2Point5Seconds) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(10000));
  engine.PlayFile("/m/a.mp3");
  lib.ClearLog();
  engine.SetPosition(2500);
  EXPECT_EQ(lib.Log(), (Calls{"ChannelSeconds2Bytes(1,2.5)", "ChannelSetPosition(1,441000)"}));
  EXPECT_EQ(lib.Find(1)->position, 441000u);
  EXPECT_EQ(engine.GetPosition(), 2500);
}

// The fake converts any time on an unknown handle to 0 bytes, so the seek that follows also
// carries 0.
TEST_F(EngineTest, SetPositionWithNothingOpenPassesHandleZero) {
  engine.SetPosition(1000);
  EXPECT_EQ(lib.Log(), (Calls{"ChannelSeconds2Bytes(0,1)", "ChannelSetPosition(0,0)"}));
}

struct BufferCase {
  std::int32_t milliseconds;
  const char* seconds;
};

class BufferLength : public EngineTest, public ::testing::WithParamInterface<BufferCase> {};

// The log records the argument before the fake applies its own clamp, so this checks the engine's
// clamp. For example, 151 ms is sent as 0.151 s, while 100 ms and 5000 ms become 0.15 s and 2 s.
TEST_P(BufferLength, IsClampedTo150Through2000) {
  engine.SetBufferLength(GetParam().milliseconds);
  EXPECT_EQ(lib.Log(), (Calls{std::string("SetBufferLength(") + GetParam().seconds + ")"}));
}

INSTANTIATE_TEST_SUITE_P(Table, BufferLength,
                         ::testing::Values(BufferCase{100, "0.15"}, BufferCase{-5, "0.15"},
                                           BufferCase{150, "0.15"}, BufferCase{151, "0.151"},
                                           BufferCase{500, "0.5"}, BufferCase{2000, "2"},
                                           BufferCase{5000, "2"}));

// SetGlobalVolume sends its one value for all three global volumes (musics, samples, streams)
// without scaling.
TEST_F(EngineTest, VolumesArePassedUnscaled) {
  engine.SetOutputVolume(90);
  engine.SetGlobalVolume(90);
  engine.SetOutputVolume(0);
  EXPECT_EQ(lib.Log(), (Calls{"SetVolume(90)", "SetGlobalVolumes(90,90,90)", "SetVolume(0)"}));
}

// The outputs start at −1 so that an output the engine never writes would fail. For example,
// 0x12345678 splits into right = 0x1234 from the high word and left = 0x5678 from the low word.
TEST_F(EngineTest, LevelsSplitLowWordLeftHighWordRight) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(10000));
  engine.PlayFile("/m/a.mp3");
  struct {
    std::uint32_t level;
    std::int32_t right, left;
  } cases[] = {{0x12345678u, 0x1234, 0x5678},
               {0xFFFF0000u, 65535, 0},
               {0x0000FFFFu, 0, 65535},
               {0x80008000u, 32768, 32768}};
  for (const auto& c : cases) {
    lib.SetLevel(1, c.level);
    std::int32_t right = -1, left = -1;
    engine.GetLevels(right, left);
    EXPECT_EQ(right, c.right) << std::hex << c.level;
    EXPECT_EQ(left, c.left) << std::hex << c.level;
  }
}

// The outputs start at −1, so the zeros prove that GetLevels wrote them even though no channel is
// open.
TEST_F(EngineTest, LevelsAndBitRateAreZeroWithNothingOpen) {
  std::int32_t right = -1, left = -1;
  engine.GetLevels(right, left);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(engine.GetBitRate(), 0);
}

// 0xFFFFFFFF would read as −1 if taken as int32, so the engine clamps it to the int32 maximum. A
// failed open leaves no channel, so the bit rate falls back to 0.
TEST_F(EngineTest, BitRateComesFromTheLibraryAndStaysNonNegative) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(10000), 192);
  engine.PlayFile("/m/a.mp3");
  EXPECT_EQ(engine.GetBitRate(), 192);
  lib.SetBitRate(1, 0xFFFFFFFFu);
  EXPECT_EQ(engine.GetBitRate(), std::numeric_limits<std::int32_t>::max());
  engine.PlayFile("/m/missing.mp3");
  EXPECT_EQ(engine.GetBitRate(), 0);
}

struct PlayableCase {
  const char* name;
  bool playable;
};

class Playable : public EngineTest, public ::testing::WithParamInterface<PlayableCase> {};

// The table pins down these rules. Only the extension of the last path component counts, in any
// letter case, and with '/' or '\\' as separator. A trailing suffix such as .bak or .part, a
// directory named like a file type, or a URL is not playable.
TEST_P(Playable, AudioExtensionsInAnyCase) {
  EXPECT_EQ(engine.IsPlayableFile(GetParam().name), GetParam().playable) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Playable,
    ::testing::Values(
        PlayableCase{"/music/Song.Mp3", true}, PlayableCase{"/music/tune.it", true},
        PlayableCase{"a.mp1", true}, PlayableCase{"a.MP2", true}, PlayableCase{"a.wav", true},
        PlayableCase{"a.ogg", true}, PlayableCase{"a.mod", true}, PlayableCase{"a.s3m", true},
        PlayableCase{"a.umx", true}, PlayableCase{"a.mo3", true}, PlayableCase{"a.mtm", true},
        PlayableCase{"a.Xm", true}, PlayableCase{"C:\\Muzika\\pesma.MP3", true},
        PlayableCase{"/lists/mix.pls", false}, PlayableCase{"/music/a.mp3.bak", false},
        PlayableCase{"http://radio.example:8000/", false},
        PlayableCase{"/music/.mp3/readme", false}, PlayableCase{"noextension", false},
        PlayableCase{"", false}, PlayableCase{"a.mp4", true}, PlayableCase{"a.flac", true},
        PlayableCase{"/music/Album/01.FLAC", true}, PlayableCase{"a.opus", true},
        PlayableCase{"a.Oga", true}, PlayableCase{"a.fla", false},
        PlayableCase{"a.opus.part", false}, PlayableCase{"/music.mp3/track", false},
        PlayableCase{"Knjiga.M4B", true}, PlayableCase{"a.m4a", true}, PlayableCase{"a.AAC", true},
        PlayableCase{"a.m4v", false}, PlayableCase{"a.aac.part", false},
        PlayableCase{"/m4a/track", false}));

// The filter is a list of description|pattern pairs joined by '|'. The three pairs are all
// formats, streams and trackers. The newer formats (flac, opus, oga, m4a, m4b, mp4, aac) appear
// only in the first pair.
TEST_F(EngineTest, FilterIsTheThreePairText) {
  EXPECT_EQ(engine.GetFilter(),
            "mp1/mp2/mp3/wav/ogg/mod/s3m/it/umx/mo3/mtm/xm/flac/opus/oga/m4a/m4b/mp4/"
            "aac|*.mp1;*.mp2;*.mp3;*.wav;"
            "*.ogg;*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;*.xm;*.flac;*.opus;*.oga;*.m4a;*.m4b;*.mp4;"
            "*.aac|Streams (mp1/mp2/"
            "mp3/wav/ogg)|*.mp1;*.mp2;*.mp3;*.wav;*.ogg|Trackers (mod/s3m/it/umx/mo3/mtm/xm)|"
            "*.mod;*.s3m;*.it;*.umx;*.mo3;*.mtm;*.xm");
  // The newer formats get their own two pairs here, in the same description|pattern form.
  EXPECT_EQ(MoreFormatsFilter(),
            "FLAC/Opus (flac/opus/oga)|*.flac;*.opus;*.oga|AAC/M4A (m4a/m4b/mp4/aac)|*.m4a;*.m4b;"
            "*.mp4;*.aac");
}

}  // namespace
}  // namespace tonaro::enginetest
