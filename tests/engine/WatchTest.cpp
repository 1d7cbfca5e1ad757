// The end-of-track watch: what CheckTrackEnd decides, and when WatchTimer
// runs it. Time moves by hand through the fake, except in the one test that
// measures how soon a real-time track is found finished.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

#include "engine/EngineFixture.h"
#include "fakes/ClockedAudioLibrary.h"

namespace tonaro::enginetest {
namespace {

constexpr std::int64_t kTrackMs = 60000;

class WatchTest : public EngineTest {
 protected:
  void PlayTrack() {
    lib.AddStreamFile("/m/a.mp3", BytesOfMs(kTrackMs));
    engine.PlayFile("/m/a.mp3");
    ASSERT_EQ(engine.State, asPlaying);
  }
  void ProcessEvents() { QCoreApplication::processEvents(); }
};

// --- CheckTrackEnd called directly -------------------------------------------

TEST_F(WatchTest, PlayingTrackFinishesAtItsLengthMinus50Ms) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs - 51);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asPlaying);
  lib.SetPositionMs(1, kTrackMs - 50);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_EQ(lib.Find(1)->play, fakes::FakePlay::Stopped);
  EXPECT_TRUE(lib.IsOpen(1));
}

TEST_F(WatchTest, PausedInTheLast50MsFinishes) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs - 20);
  engine.Pause();
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asFinished);
}

TEST_F(WatchTest, PausedEarlierStaysPaused) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs / 2);
  engine.Pause();
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asPaused);
}

TEST_F(WatchTest, FailedOpenWhilePlayingOrPausedFinishesOnTheNextCheck) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    PlayTrack();
    if (paused) engine.Pause();
    engine.PlayFile("/m/missing.mp3");
    EXPECT_EQ(engine.Channel, 0u);
    EXPECT_EQ(engine.State, paused ? asPaused : asPlaying);
    engine.CheckTrackEnd();  // position 0 >= length 0 - 50
    EXPECT_EQ(engine.State, asFinished);
  }
}

// Position 0 >= length 0 - 50 would end a local track; a network stream
// ends only when the library says so (StreamWatchTest below).
TEST_F(WatchTest, NetworkSourcesAreNotFinishedByTheirPosition) {
  fakes::FakeSource station;  // a live stream: length 0, position 0
  for (const char* url :
       {"http://radio.example/live", "HTTPS://radio.example/live", "ftp://files.example/a.mp3"}) {
    SCOPED_TRACE(url);
    lib.AddUrl(url, station);
    engine.PlayFile(url);
    ASSERT_EQ(engine.State, asPlaying);
    engine.CheckTrackEnd();
    EXPECT_EQ(engine.State, asPlaying);
    engine.Pause();
    engine.CheckTrackEnd();
    EXPECT_EQ(engine.State, asPaused);
  }
}

// --- network streams ---------------------------------------------------------

class StreamWatchTest : public WatchTest {
 protected:
  static constexpr const char* kUrl = "http://radio.example/live";
  void PlayStation() {
    lib.AddUrl(kUrl, fakes::FakeSource{});  // live: length 0, position 0
    engine.PlayFile(kUrl);
    ASSERT_EQ(engine.State, asPlaying);
    station = engine.Channel;
  }
  AudioHandle station = 0;
};

// A station that went away and could not be reached again has ended: it is
// stopped and shows as finished, as a local track at its end does.
TEST_F(StreamWatchTest, StreamThatHasEndedForGoodFinishes) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    PlayStation();
    if (paused) engine.Pause();
    engine.CheckTrackEnd();
    EXPECT_EQ(engine.State, paused ? asPaused : asPlaying);  // still going
    lib.EndChannel(station);
    lib.ClearLog();
    engine.CheckTrackEnd();
    EXPECT_EQ(engine.State, asFinished);
    EXPECT_EQ(lib.CallsSince(0),
              (std::vector<std::string>{"ChannelHasEnded(" + std::to_string(station) + ")",
                                        "ChannelStop(" + std::to_string(station) + ")"}));
    EXPECT_TRUE(lib.IsOpen(station));
  }
}

TEST_F(StreamWatchTest, StoppedStreamThatEndsIsNotReported) {
  PlayStation();
  engine.Stop();
  lib.EndChannel(station);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asStopped);
}

// While a stream plays the watch asks the library now and then; it sleeps
// while the stream is paused or stopped.
TEST_F(StreamWatchTest, PlayingStreamIsWatchedCoarselyAndPausedOneNot) {
  PlayStation();
  ProcessEvents();
  ASSERT_TRUE(engine.WatchTimer->isActive());
  EXPECT_EQ(engine.WatchTimer->timerType(), Qt::CoarseTimer);
  EXPECT_GE(engine.WatchTimer->interval(), 250);
  EXPECT_LE(engine.WatchTimer->interval(), 1000);

  engine.Pause();
  ProcessEvents();
  EXPECT_FALSE(engine.WatchTimer->isActive()) << "paused";
  engine.Resume();
  ProcessEvents();
  EXPECT_TRUE(engine.WatchTimer->isActive()) << "resumed";
  engine.Stop();
  ProcessEvents();
  EXPECT_FALSE(engine.WatchTimer->isActive()) << "stopped";
}

TEST_F(StreamWatchTest, TimerFindsTheEndThenSleeps) {
  PlayStation();
  ProcessEvents();
  lib.EndChannel(station);
  QElapsedTimer waited;
  waited.start();
  while (engine.State != asFinished && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_FALSE(engine.WatchTimer->isActive());
}

// The watch's address test looks for the prefix anywhere in the name: a name
// with a leading blank is opened as a file, yet never reported finished.
TEST_F(WatchTest, AnAddressAnywhereInTheNameIsNeverReported) {
  PlayTrack();
  engine.PlayFile(" http://radio.example/live");
  EXPECT_EQ(engine.Channel, 0u);
  EXPECT_EQ(engine.State, asPlaying);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asPlaying);
}

TEST_F(WatchTest, StoppedSourceIsNotReported) {
  PlayTrack();
  engine.Stop();
  lib.SetPositionMs(1, kTrackMs);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asStopped);
}

TEST_F(WatchTest, FinishedIsStoppedAgainAndStaysFinished) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs);
  engine.CheckTrackEnd();
  ASSERT_EQ(engine.State, asFinished);
  lib.ClearLog();
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_EQ(lib.CountCalls("ChannelStop"), 1);
}

// The owner hears of an end reached while playing, once; a source finished
// again, or one that ends while paused or stopped, is no news.
TEST_F(WatchTest, TheTrackEndHandlerHearsOfAnEndReachedWhilePlaying) {
  const struct {
    const char* name;
    void (*before)(TAudioEngine&);
    int calls;
  } cases[] = {
      {"playing", [](TAudioEngine&) {}, 1},
      {"paused", [](TAudioEngine& e) { e.Pause(); }, 0},
      {"stopped", [](TAudioEngine& e) { e.Stop(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    int stateSeen = 0;
    engine.SetTrackEndHandler([&] {
      ++calls;
      stateSeen = engine.State;
    });
    PlayTrack();
    lib.SetPositionMs(lib.LastChannel(), kTrackMs - 50);
    c.before(engine);
    engine.CheckTrackEnd();
    engine.CheckTrackEnd();
    EXPECT_EQ(calls, c.calls);
    if (c.calls > 0) {
      EXPECT_EQ(stateSeen, asFinished);
    }
  }
}

// --- when WatchTimer runs ------------------------------------------------------

TEST_F(WatchTest, NothingIsWatchedWhileStopped) {
  EXPECT_FALSE(engine.WatchTimer->isActive());
  PlayTrack();
  engine.Stop();
  EXPECT_FALSE(engine.WatchTimer->isActive());
}

TEST_F(WatchTest, EveryOperationWakesTheWatchAtOnce) {
  PlayTrack();
  auto checkWokenAndSettle = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(engine.WatchTimer->isActive());
    EXPECT_EQ(engine.WatchTimer->interval(), 0);
    ProcessEvents();
  };
  checkWokenAndSettle("PlayFile");
  engine.SetPosition(1000);
  checkWokenAndSettle("SetPosition");
  engine.Pause();
  checkWokenAndSettle("Pause");
  engine.Resume();
  checkWokenAndSettle("Resume");
}

TEST_F(WatchTest, FarFromTheEndItSleepsCoarselyAtMostASecond) {
  PlayTrack();
  ProcessEvents();
  ASSERT_TRUE(engine.WatchTimer->isActive());
  EXPECT_EQ(engine.WatchTimer->timerType(), Qt::CoarseTimer);
  EXPECT_EQ(engine.WatchTimer->interval(), 1000);

  // 600 ms left before the end is due: wake early enough for a coarse timer
  // that runs 5 % late.
  engine.SetPosition(static_cast<std::int32_t>(kTrackMs) - 50 - 600);
  ProcessEvents();
  EXPECT_EQ(engine.WatchTimer->timerType(), Qt::CoarseTimer);
  EXPECT_LE(engine.WatchTimer->interval() * 105 / 100, 600 - 20);
  EXPECT_GE(engine.WatchTimer->interval(), 400);
}

TEST_F(WatchTest, NearTheEndItSleepsPreciselyUntilTheEnd) {
  PlayTrack();
  engine.SetPosition(static_cast<std::int32_t>(kTrackMs) - 50 - 30);
  ProcessEvents();
  ASSERT_TRUE(engine.WatchTimer->isActive());
  EXPECT_EQ(engine.WatchTimer->timerType(), Qt::PreciseTimer);
  const int left = engine.GetLength() - 50 - engine.GetPosition();
  EXPECT_GE(left, 30);  // the seek lands on a whole frame at or before the time
  EXPECT_LE(left, 31);
  EXPECT_EQ(engine.WatchTimer->interval(), left);

  // The device plays the rest; the armed timer finds the end.
  lib.Advance(left);
  QElapsedTimer waited;
  waited.start();
  while (engine.State != asFinished && waited.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_FALSE(engine.WatchTimer->isActive());
}

TEST_F(WatchTest, ItSleepsWhileNothingCanFinish) {
  PlayTrack();
  engine.Pause();
  ProcessEvents();
  EXPECT_EQ(engine.State, asPaused);
  EXPECT_FALSE(engine.WatchTimer->isActive()) << "paused";

  engine.Resume();
  lib.SetPositionMs(1, kTrackMs);
  ProcessEvents();
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_FALSE(engine.WatchTimer->isActive()) << "finished";
}

TEST_F(WatchTest, PausedInTheLast50MsFinishesOnTheWake) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs - 10);
  engine.Pause();
  ProcessEvents();
  EXPECT_EQ(engine.State, asFinished);
}

TEST_F(WatchTest, FailedOpenWhilePlayingFinishesOnTheWake) {
  PlayTrack();
  ProcessEvents();
  engine.PlayFile("/m/missing.mp3");
  ProcessEvents();
  EXPECT_EQ(engine.State, asFinished);
}

TEST_F(WatchTest, ResumingAFinishedTrackAtItsEndFinishesAgain) {
  PlayTrack();
  lib.SetPositionMs(1, kTrackMs);
  ProcessEvents();
  ASSERT_EQ(engine.State, asFinished);
  engine.Resume();
  ProcessEvents();
  EXPECT_EQ(engine.State, asFinished);
}

// A track that plays in real time is found finished within a few
// milliseconds of reaching its length minus 50 ms (the bound leaves room for
// a loaded machine; the benchmark reports the real figure).
TEST(WatchTiming, RealTimeTrackIsFoundFinishedPromptly) {
  fakes::ClockedAudioLibrary clocked;
  TAudioEngine engine(clocked, nullptr);
  constexpr std::int64_t kShortTrackMs = 400;
  clocked.AddStreamFile("/m/short.wav", BytesOfMs(kShortTrackMs));
  const auto started = fakes::ClockedAudioLibrary::Clock::now();
  engine.PlayFile("/m/short.wav");
  QElapsedTimer waited;
  waited.start();
  int wakes = 0;
  QObject::connect(engine.WatchTimer.get(), &QTimer::timeout, [&] { ++wakes; });
  while (engine.State != asFinished && waited.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_EQ(engine.State, asFinished);
  const auto due = started + std::chrono::milliseconds(kShortTrackMs - 50);
  const auto late =
      std::chrono::duration_cast<std::chrono::microseconds>(clocked.lastStopTime - due);
  EXPECT_GE(late.count(), 0);
  EXPECT_LT(late.count(), 30000);
  EXPECT_LT(wakes, 40);  // not a millisecond poll
}

}  // namespace
}  // namespace tonaro::enginetest
