// The engine on the real library: local files play to their end and the
// end-of-track watch sees it, as the window relies on.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include "audio/AudioEngine.h"
#include "audio/lib/CreateAudioLibrary.h"
#include "audiolib/Fixtures.h"
#include "support/RealLibraryFixture.h"

namespace tonaro {
namespace {

// `name` chooses which fixture writes the file and names the test instance; `lengthMs` is the
// duration the engine must report and take to finish.
struct Track {
  const char* name;
  std::int32_t lengthMs;
};

class EngineOnLibraryTest : public ::testing::TestWithParam<Track> {};

// Lets gtest show a failing parameter by its name.
void PrintTo(const Track& track, std::ostream* os) { *os << track.name; }

TEST_P(EngineOnLibraryTest, PlaysToTheEndAndTheWatchFindsIt) {
  testsupport::UseDummyDriver();
  int argc = 1;
  char name[] = "audiolib_engine_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  testsupport::TempFolder dir;
  // Both sources are written under a .bin name, so the extension does not tell them apart.
  const std::string path = dir.File(std::string(GetParam().name) + ".bin");
  if (std::string(GetParam().name) == "module") {
    ASSERT_TRUE(testsupport::WriteBytes(path, testsupport::MakeMod(4)));  // 4 rows of 0.12 s
  } else {
    testsupport::SineSpec sine;
    // For the wav track this gives 44100 * 600 / 1000 = 26460 frames.
    sine.frames = 44100 * GetParam().lengthMs / 1000;
    ASSERT_TRUE(testsupport::WriteSineSndfile(path, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  }
  auto library = CreateAudioLibrary();
  TAudioEngine engine(*library, nullptr);
  engine.PlayFile(path);
  ASSERT_NE(engine.Channel, 0u);
  EXPECT_EQ(engine.State, asPlaying);
  EXPECT_NEAR(engine.GetLength(), GetParam().lengthMs, 1);

  QElapsedTimer clock;
  clock.start();
  std::int32_t lastPosition = 0;
  bool monotonic = true;
  // Waits at most 3 s. Each pass pumps this application's events for up to 5 ms, then samples the
  // position to check that it never falls.
  while (engine.State == asPlaying && clock.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::int32_t position = engine.GetPosition();
    monotonic = monotonic && position >= lastPosition;
    lastPosition = position;
    QThread::msleep(1);
  }
  EXPECT_EQ(engine.State, asFinished);
  EXPECT_TRUE(monotonic) << "the position never goes back while playing";
  // Found when the listener got there, not when the decoder did.
  EXPECT_GE(clock.elapsed(), GetParam().lengthMs - 100);
  // For the 600 ms wav, the end must be seen between 500 and 1600 ms after the clock started.
  EXPECT_LE(clock.elapsed(), GetParam().lengthMs + 1000);
  // Once finished, the reported position must have reached within 50 ms of the full length.
  EXPECT_GE(engine.GetPosition(), GetParam().lengthMs - 50);
}

// The lambda names the instances "wav" and "module", after each Track's name.
INSTANTIATE_TEST_SUITE_P(Sources, EngineOnLibraryTest,
                         ::testing::Values(Track{"wav", 600}, Track{"module", 480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonaro
