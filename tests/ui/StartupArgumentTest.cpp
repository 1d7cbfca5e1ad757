// The command-line argument at start-up, on the real audio library: the
// window is on screen before a stream connects, and the argument is opened
// once (a server that allows one listener refuses a second connection).

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "QtTestApp.h"
#include "audio/lib/CreateAudioLibrary.h"
#include "mainwindow/main.h"
#include "net/LoopbackServer.h"
#include "rules/NativeName.h"
#include "support/RealLibraryFixture.h"
#include "support/Tone.h"

namespace tonaro::test {
namespace {

using Clock = std::chrono::steady_clock;

long long Now() { return Clock::now().time_since_epoch().count(); }

// Notes when a widget is first painted.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }
  std::atomic<long long> at{0};

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && at == 0) at = Now();
    return false;
  }
};

class StartupArgumentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::UseDummyDriver();
    QtTestApp();
    QStandardPaths::setTestModeEnabled(true);
  }

  std::unique_ptr<ui::TFormPlayer> Start(const QString& argument) {
    auto form =
        std::make_unique<ui::TFormPlayer>(*library_, ui::ToPlayerNames(QStringList{argument}));
    form->setExecutableDir(dir_.path());
    form->setClosingPause([] {});
    return form;
  }

  QTemporaryDir dir_;
  std::unique_ptr<AudioLibrary> library_ = CreateAudioLibrary();
};

TEST_F(StartupArgumentTest, ADeadServerIsConnectedOnceAndOnlyAfterTheWindowIsPainted) {
  std::atomic<long long> connectedAt{0};
  // Takes the request and never answers; hangs up after a while so that the
  // open (made in the background, within its deadlines) ends sooner.
  nettest::LoopbackServer server([&](nettest::Connection& connection) {
    if (connectedAt == 0) connectedAt = Now();
    connection.readRequest();
    connection.pause(std::chrono::milliseconds(1500));
  });
  const QString url = QString::fromStdString(server.url("/live.mp3"));
  auto form = Start(url);
  FirstPaint painted(*form);
  form->show();
  EXPECT_EQ(server.connections(), 0) << "nothing connects before the event loop runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->startArgumentOpened(); }, 30000));
  EXPECT_EQ(form->player().FileName, url.toStdString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->player().Connecting(); }, 15000));
  EXPECT_EQ(form->player().Channel, 0u);  // the server never answered
  EXPECT_EQ(form->player().State, asStopped);
  ASSERT_NE(connectedAt.load(), 0);
  ASSERT_NE(painted.at.load(), 0);
  EXPECT_LT(painted.at.load(), connectedAt.load())
      << "the window was painted before the connection";
  QTest::qWait(700);
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(StartupArgumentTest, ALocalFileIsOpenedOnceAndPlaysFromItsStart) {
  tonaro::testsupport::SineSpec sine;
  sine.frames = 3 * 44100;
  const QString wav = dir_.filePath("Ton.wav");
  ASSERT_TRUE(tonaro::testsupport::WriteSineSndfile(wav.toStdString(), sine,
                                                    SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  auto form = Start(wav);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->startArgumentOpened(); }, 30000));
  const AudioHandle channel = form->player().Channel;
  ASSERT_NE(channel, 0u);
  EXPECT_EQ(form->player().State, asPlaying);
  // From its start: the position counts from 0 and moves on, on the one
  // channel the start opened (handles are never reused).
  const int first = form->player().GetPosition();
  EXPECT_LT(first, 1000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->player().GetPosition() > first + 200; }, 5000));
  EXPECT_EQ(form->player().Channel, channel);
  EXPECT_EQ(form->player().GetLength(), 3000);
  form->btnStopClick();
}

}  // namespace
}  // namespace tonaro::test
