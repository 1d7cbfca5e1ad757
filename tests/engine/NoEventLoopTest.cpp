// The engine in a program without a QCoreApplication (as in tests of other
// areas that use gtest_main): it works, never starts a timer that cannot run,
// and prints no warnings; CheckTrackEnd called by hand still decides.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "fakes/FakeAudioLibrary.h"

namespace tonaro {
namespace {

std::vector<std::string> g_messages;

void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
  g_messages.push_back(message.toStdString());
}

TEST(EngineWithoutEventLoop, PlaysAndWatchesByHandWithoutWarnings) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  g_messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Collect);

  fakes::FakeAudioLibrary lib;
  TAudioEngine engine(lib, nullptr);
  lib.AddStreamFile("/m/a.mp3", fakes::BytesOfMs(10000));
  engine.PlayFile("/m/a.mp3");
  engine.Pause();
  engine.Resume();
  engine.SetPosition(9990);
  EXPECT_FALSE(engine.WatchTimer->isActive());
  EXPECT_EQ(engine.State, asPlaying);
  engine.CheckTrackEnd();
  EXPECT_EQ(engine.State, asFinished);

  qInstallMessageHandler(previous);
  EXPECT_TRUE(g_messages.empty()) << g_messages.front();
}

}  // namespace
}  // namespace tonaro
