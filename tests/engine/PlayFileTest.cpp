// Construction, opening sources by kind, the address prefix test and PlayURL.

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"

namespace tonaro::enginetest {
namespace {

using Calls = std::vector<std::string>;

// The calls of SetupEqualizer then ApplyEqualizerGains on `channel`, whose
// bands get the handles channel+1 .. channel+10 from the fake.
Calls EqualizerCalls(AudioHandle channel) {
  static const int kCenters[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
  Calls calls;
  for (int band = 0; band < 10; ++band) {
    const std::string fx = std::to_string(channel + 1 + band);
    calls.push_back("ChannelSetFX(" + std::to_string(channel) + ",7)");
    calls.push_back("FXSetParameters(" + fx + "," + std::to_string(kCenters[band]) + ",3,0)");
  }
  // The ApplyEqualizerGains part: each band is read back with FXGetParameters and written again
  // with the current gains. In a fresh engine every gain is 0, so each write repeats the first
  // loop's values.
  for (int band = 0; band < 10; ++band) {
    const std::string fx = std::to_string(channel + 1 + band);
    calls.push_back("FXGetParameters(" + fx + ")");
    calls.push_back("FXSetParameters(" + fx + "," + std::to_string(kCenters[band]) + ",3,0)");
  }
  return calls;
}

// Joins the parts in order, so a test can put EqualizerCalls between literal call lists.
Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The constructor tears down before it starts. It stops channel 0, then stops and frees the
// library, initialises device -1 at 44100 with the window pointer written by PointerText, then
// starts the library and sets the buffer length once.
TEST_F(EngineTest, ConstructionInitialisesTheDeviceThenTheBuffer) {
  EXPECT_EQ(constructionLog,
            (Calls{"ChannelStop(0)", "Stop()", "Free()",
                   "Init(-1,44100,0," + fakes::FakeAudioLibrary::PointerText(kWindow) + ")",
                   "Start()", "SetBufferLength(0.5)"}));
  EXPECT_EQ(engine.SampleRate, 44100);
  EXPECT_EQ(engine.Device, -1);
  EXPECT_EQ(engine.State, asStopped);
  EXPECT_EQ(engine.Channel, 0u);
  EXPECT_EQ(engine.WindowHandle_, kWindow);
  EXPECT_EQ(engine.EqCenters, (std::array<std::int32_t, 10>{80, 170, 310, 600, 1000, 3000, 6000,
                                                            10000, 12000, 14000}));
  EXPECT_EQ(engine.EqGains, (std::array<std::int32_t, 10>{}));
}

// Opening a file first makes Channel 1, so ChannelStop(1) shows that InitDevice stops the current
// channel. The device number 3 reaches Init unchanged, SetBufferLength is not called again as it
// is at construction, and the state falls back to stopped.
TEST_F(EngineTest, InitDeviceStopsFirstAndPassesTheDeviceNumber) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(10000));
  engine.PlayFile("/m/a.mp3");
  lib.ClearLog();
  engine.InitDevice(3);
  EXPECT_EQ(
      lib.Log(),
      (Calls{"ChannelStop(1)", "Stop()", "Free()",
             "Init(3,44100,0," + fakes::FakeAudioLibrary::PointerText(kWindow) + ")", "Start()"}));
  EXPECT_EQ(engine.State, asStopped);
}

// The order is checked call by call: the old module and stream on handle 0 are freed, the file is
// opened, the equaliser is placed on handle 1, both StreamPlay and MusicPlay are called on it, and
// only then is the length read.
TEST_F(EngineTest, PlayFileOpensAStreamWithEqualizerBeforeBothStartCalls) {
  lib.AddStreamFile("/m/a.mp3", 123456);
  engine.PlayFile("/m/a.mp3");
  EXPECT_EQ(lib.Log(),
            Concat({{"MusicFree(0)", "StreamFree(0)", "StreamCreateFile(false,/m/a.mp3,0,0,0x80)"},
                    EqualizerCalls(1),
                    {"StreamPlay(1,false,0)", "MusicPlay(1)", "StreamGetLength(1)"}}));
  EXPECT_EQ(engine.Channel, 1u);
  EXPECT_EQ(engine.ChannelLength, 123456u);
  EXPECT_EQ(engine.State, asPlaying);
  EXPECT_EQ(engine.FileName, "/m/a.mp3");
  // Checks the fake's own play state as well as engine.State, so an engine that only set its field
  // would fail here.
  EXPECT_EQ(lib.Find(1)->play, fakes::FakePlay::Playing);
  // Ten flat bands at the given centres, 3 semitones wide.
  ASSERT_EQ(lib.Effects().size(), 10u);
  for (std::size_t band = 0; band < 10; ++band) {
    EXPECT_EQ(engine.EqEffects[band], 2 + band);
    const ParamEqParameters& p = lib.Effects().at(engine.EqEffects[band]);
    EXPECT_EQ(p.centerHz, static_cast<float>(engine.EqCenters[band]));
    EXPECT_EQ(p.bandwidthSemitones, 3.0f);
    EXPECT_EQ(p.gainDb, 0.0f);
  }
}

// The fake registers song.mp3 only as a module, so StreamCreateFile fails and MusicLoad is tried
// in spite of the .mp3 extension. The length then comes from MusicGetLength, not StreamGetLength.
TEST_F(EngineTest, PlayFileFallsBackToTheModuleLoaderWhateverTheExtension) {
  lib.AddModuleFile("/m/song.mp3", 999);
  engine.PlayFile("/m/song.mp3");
  EXPECT_EQ(
      lib.Log(),
      Concat({{"MusicFree(0)", "StreamFree(0)", "StreamCreateFile(false,/m/song.mp3,0,0,0x80)",
               "MusicLoad(false,/m/song.mp3,0,0,0x1000)"},
              EqualizerCalls(1),
              {"StreamPlay(1,false,0)", "MusicPlay(1)", "MusicGetLength(1,true)"}}));
  EXPECT_EQ(engine.ChannelLength, 999u);
  EXPECT_EQ(engine.State, asPlaying);
}

// Pausing first shows that a failed open leaves State as it was. The state stays asPaused even
// though channel 1 is freed and Channel is 0, while FileName still takes the failed name. After
// the two loaders fail, the log has no equaliser or play calls.
TEST_F(EngineTest, PlayFileThatNeitherLoaderAcceptsFreesThePreviousAndKeepsTheState) {
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(5000));
  engine.PlayFile("/m/a.mp3");
  engine.Pause();
  lib.ClearLog();

  engine.PlayFile("/m/broken.xyz");
  EXPECT_EQ(lib.Log(), (Calls{"MusicFree(1)", "StreamFree(1)",
                              "StreamCreateFile(false,/m/broken.xyz,0,0,0x80)",
                              "MusicLoad(false,/m/broken.xyz,0,0,0x1000)"}));
  EXPECT_FALSE(lib.IsOpen(1));
  EXPECT_EQ(engine.Channel, 0u);
  EXPECT_EQ(engine.State, asPaused);
  EXPECT_EQ(engine.FileName, "/m/broken.xyz");
}

// An empty string has no address prefix, so it takes the file route. With nothing registered in
// the fake both loaders fail, and position and length read 0.
TEST_F(EngineTest, EmptySourceAtStartUpFailsAsALocalFile) {
  engine.PlayFile("");
  EXPECT_EQ(engine.Channel, 0u);
  EXPECT_EQ(engine.State, asStopped);
  EXPECT_EQ(engine.GetPosition(), 0);
  EXPECT_EQ(engine.GetLength(), 0);
  EXPECT_EQ(lib.CountCalls("StreamCreateURL"), 0);
}

// With acceptFx false the fake refuses every ChannelSetFX, so all ten EqEffects entries stay 0,
// yet the channel is still played.
TEST_F(EngineTest, RefusedEffectsStillPlay) {
  lib.acceptFx = false;
  lib.AddStreamFile("/m/a.wav", 4000);
  engine.PlayFile("/m/a.wav");
  EXPECT_EQ(engine.EqEffects, (std::array<AudioHandle, 10>{}));
  EXPECT_EQ(engine.State, asPlaying);
  EXPECT_EQ(lib.Find(engine.Channel)->play, fakes::FakePlay::Playing);
}

// isUrl says whether PlayFile must hand the source to PlayURL.
struct PrefixCase {
  const char* source;
  bool isUrl;
};

class PlayFilePrefix : public EngineTest, public ::testing::WithParamInterface<PrefixCase> {};

// No source is registered, so every address fails to connect. Its log then shows StreamPlay and
// StreamGetLength on handle 0 and no equaliser calls. For file cases only the third call is
// checked, because the two frees always come first.
TEST_P(PlayFilePrefix, NetworkAddressesGoToPlayUrlOthersAreTriedAsFiles) {
  const PrefixCase& c = GetParam();
  engine.PlayFile(c.source);
  const std::string asUrl = std::string("StreamCreateURL(") + c.source + ",0,0x500000,)";
  const std::string asFile = std::string("StreamCreateFile(false,") + c.source + ",0,0,0x80)";
  if (c.isUrl) {
    EXPECT_EQ(lib.Log(), (Calls{"MusicFree(0)", "StreamFree(0)", asUrl, "StreamPlay(0,false,0)",
                                "StreamGetLength(0)"}));
  } else {
    EXPECT_EQ(lib.CountCalls("StreamCreateURL"), 0);
    ASSERT_GE(lib.Log().size(), 3u);
    EXPECT_EQ(lib.Log()[2], asFile);
  }
  EXPECT_EQ(engine.FileName, c.source);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayFilePrefix,
                         ::testing::Values(PrefixCase{"http://radio.example/live", true},
                                           PrefixCase{"HTTP://RADIO.EXAMPLE/LIVE", true},
                                           PrefixCase{"hTtP://radio.example/", true},
                                           PrefixCase{"https://radio.example/live", true},
                                           PrefixCase{"HttpS://radio.example/live", true},
                                           PrefixCase{"ftp://files.example/a.mp3", true},
                                           PrefixCase{"FTP://files.example/a.mp3", true},
                                           PrefixCase{"fTp://files.example/a.mp3", true},
                                           PrefixCase{" http://radio.example/live", false},
                                           PrefixCase{"\thttps://radio.example/live", false},
                                           PrefixCase{"http:/radio.example", false},
                                           PrefixCase{"httpx://radio.example", false},
                                           PrefixCase{"ftps://files.example/a.mp3", false},
                                           PrefixCase{"/music/http://a.mp3", false},
                                           PrefixCase{"file:///music/a.mp3", false}));

// lengthBytes 0 models a live station with no known length. The stream opens as handle 1 and is
// played, and the log shows that network sources get no ChannelSetFX or FXSetParameters calls.
TEST_F(EngineTest, PlayUrlThatConnectsPlaysWithoutEqualizer) {
  fakes::FakeSource station;
  station.lengthBytes = 0;
  lib.AddUrl("http://radio.example/live", station);
  engine.PlayFile("http://radio.example/live");
  EXPECT_EQ(lib.Log(), (Calls{"MusicFree(0)", "StreamFree(0)",
                              "StreamCreateURL(http://radio.example/live,0,0x500000,)",
                              "StreamPlay(1,false,0)", "StreamGetLength(1)"}));
  EXPECT_EQ(engine.Channel, 1u);
  EXPECT_EQ(engine.State, asPlaying);
}

// A refused connection must not read as playing (the play button then tries
// the address again).
TEST_F(EngineTest, PlayUrlWithAFailingConnectionIsStoppedNotPlaying) {
  // A local file is opened first, so there is a playing channel 1 for PlayURL to free.
  lib.AddStreamFile("/m/a.mp3", BytesOfMs(5000));
  engine.PlayFile("/m/a.mp3");
  ASSERT_EQ(engine.State, asPlaying);
  lib.ClearLog();

  engine.PlayURL("http://refused.example:8000/");
  EXPECT_EQ(lib.Log(), (Calls{"MusicFree(1)", "StreamFree(1)",
                              "StreamCreateURL(http://refused.example:8000/,0,0x500000,)",
                              "StreamPlay(0,false,0)", "StreamGetLength(0)"}));
  EXPECT_FALSE(lib.IsOpen(1));
  EXPECT_EQ(engine.Channel, 0u);
  EXPECT_EQ(engine.State, asStopped);
  EXPECT_EQ(engine.FileName, "http://refused.example:8000/");
  EXPECT_EQ(engine.GetPosition(), 0);
  // With Channel 0 and the state stopped, the watch finds nothing to change.
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asStopped);
}

TEST_F(EngineTest, ANewSourceFreesTheModuleBeforeOpening) {
  lib.AddModuleFile("/m/a.xm", 1000);
  lib.AddStreamFile("/m/b.ogg", 1000);
  engine.PlayFile("/m/a.xm");
  lib.ClearLog();
  engine.PlayFile("/m/b.ogg");
  ASSERT_GE(lib.Log().size(), 3u);
  EXPECT_EQ(lib.Log()[0], "MusicFree(1)");
  EXPECT_EQ(lib.Log()[1], "StreamFree(1)");
  EXPECT_FALSE(lib.IsOpen(1));
  EXPECT_EQ(lib.OpenChannelCount(), 1u);
  EXPECT_EQ(lib.Effects().size(), 10u);  // the old bands went with the module
}

}  // namespace
}  // namespace tonaro::enginetest

namespace tonaro::enginetest {
namespace {

// A stream connecting in the background: PlayURL returns at once, playing;
// the watch follows the connection; stop or another open cancels it.
struct PendingCase {
  const char* name;
  // The step run once the connection has begun, given the engine, the fake and the first
  // connection's handle.
  std::function<void(TAudioEngine&, fakes::FakeAudioLibrary&, AudioHandle)> then;
  // The engine state expected after that step.
  std::int32_t state;
  bool channelKept;      // Channel still names the first connection's stream
  bool firstStreamOpen;  // the first connection is still open in the library
  bool connectEndSeen;   // the connect-end handler ran
};

class PendingConnectTest : public EngineTest, public ::testing::WithParamInterface<PendingCase> {};

// Both addresses share a station with connectsLater set, so PlayURL returns before the connection
// is made. Channel is already non-zero, Connecting() is true and the state reads playing.
TEST_P(PendingConnectTest, FollowsOrCancelsTheConnection) {
  const PendingCase& c = GetParam();
  fakes::FakeSource station;
  station.connectsLater = true;
  lib.AddUrl("http://radio.example/live", station);
  lib.AddUrl("http://other.example/live", station);
  bool connectEnded = false;
  engine.SetConnectEndHandler([&] { connectEnded = true; });
  engine.PlayURL("http://radio.example/live");
  const AudioHandle first = engine.Channel;
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(engine.Connecting());
  EXPECT_EQ(engine.State, asPlaying);

  c.then(engine, lib, first);
  EXPECT_EQ(engine.State, c.state);
  EXPECT_EQ(engine.Channel == first, c.channelKept);
  EXPECT_EQ(lib.IsOpen(first), c.firstStreamOpen);
  EXPECT_EQ(connectEnded, c.connectEndSeen);
  // StreamCreateURL is called once for the first address, plus once more only when the case ends
  // on a second, non-zero channel. Of the cases in the table, only AnotherOpenCancels does that.
  EXPECT_EQ(lib.CountCalls("StreamCreateURL"),
            1 + (engine.Channel != first && engine.Channel != 0 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PendingConnectTest,
    ::testing::Values(PendingCase{"StillPending",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary&, AudioHandle) {
                                    // A check while the connection is still pending ends nothing
                                    // and does not run the connect-end handler.
                                    e.CheckTrackEnd();
                                    EXPECT_TRUE(e.Connecting());
                                  },
                                  asPlaying, true, true, false},
                      PendingCase{"MadePlays",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary& l, AudioHandle h) {
                                    // Once the fake finishes the connection, the next
                                    // CheckTrackEnd notices it, runs the handler and ends
                                    // Connecting(). Advancing the fake by 1000 then reads as
                                    // position 1000.
                                    l.FinishConnect(h, true);
                                    e.CheckTrackEnd();
                                    EXPECT_FALSE(e.Connecting());
                                    l.Advance(1000);
                                    EXPECT_EQ(e.GetPosition(), 1000);
                                  },
                                  asPlaying, true, true, true},
                      PendingCase{"FailedShowsStop",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary& l, AudioHandle h) {
                                    // The failed connection is seen at the next check: its stream
                                    // is freed, Channel drops to 0 and the state is stopped, but
                                    // the handler still runs.
                                    l.FinishConnect(h, false);
                                    e.CheckTrackEnd();
                                    EXPECT_FALSE(e.Connecting());
                                  },
                                  asStopped, false, false, true},
                      PendingCase{"StopCancels",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary&, AudioHandle) {
                                    // Stop frees the pending stream at once, and the handler never
                                    // runs.
                                    e.Stop();
                                    EXPECT_FALSE(e.Connecting());
                                  },
                                  asStopped, false, false, false},
                      PendingCase{"PauseKeepsConnecting",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary& l, AudioHandle h) {
                                    // Pausing during the connection holds: the connection still
                                    // completes and the handler runs, but position stays 0 while
                                    // the fake advances.
                                    e.Pause();
                                    l.FinishConnect(h, true);
                                    e.CheckTrackEnd();
                                    l.Advance(1000);
                                    EXPECT_EQ(e.GetPosition(), 0);  // made, but paused
                                  },
                                  asPaused, true, true, true},
                      PendingCase{"AnotherOpenCancels",
                                  [](TAudioEngine& e, fakes::FakeAudioLibrary&, AudioHandle) {
                                    // Opening another address frees the first pending stream and
                                    // starts a second pending connection. The first connection's
                                    // handler is not run.
                                    e.PlayFile("http://other.example/live");
                                    EXPECT_TRUE(e.Connecting());
                                  },
                                  asPlaying, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonaro::enginetest
