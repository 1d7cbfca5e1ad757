// The hand-over between two starts, in one process: the later start's side
// runs on a thread of its own while the running player's side answers from
// the event loop, as it does in the program.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "instance/SingleInstance.h"
#include "ui/QtTestApp.h"

namespace tonaro::test {
namespace {

using ui::HandOverResult;
using ui::HandToRunningPlayer;
using ui::InstanceServer;
using namespace std::chrono_literals;

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Socket() const { return dir_.filePath(QStringLiteral("tonaro.socket")); }

  // Hands `names` over from another thread while this one runs the event loop.
  HandOverResult HandOver(const std::vector<std::string>& names,
                          std::chrono::milliseconds timeout = 2000ms) {
    auto result = std::async(std::launch::async, [&, socket = Socket()] {
      return HandToRunningPlayer(socket, names, timeout);
    });
    while (result.wait_for(0ms) != std::future_status::ready) QTest::qWait(2);
    return result.get();
  }

  QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, TheRunningPlayerReceivesEveryKindOfArgumentUnchanged) {
  std::vector<std::vector<std::string>> received;
  InstanceServer server(Socket(), [&](const auto& names) { received.push_back(names); });
  ASSERT_TRUE(server.Listen());

  const std::vector<std::vector<std::string>> cases = {
      {},                                            // no argument: only to the front
      {"/home/user/Muzika/pesma.mp3"},               // a file
      {"/home/user/liste/žurka.pls"},                // a list, UTF-8 name
      {"http://127.0.0.1:8000/stream"},              // an address
      {std::string("/tmp/\xff\xfe not utf-8.ogg")},  // bytes as the system gave them
      {"a.mp3", "b.m3u", "", "c.xm"},                // several, one empty
  };
  for (const auto& names : cases) {
    received.clear();
    EXPECT_EQ(HandOver(names), HandOverResult::Delivered);
    // The answer comes before the names are opened; they follow from the loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 2000));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), names);
  }
}

TEST_F(SingleInstanceTest, HandOverIsFast) {
  int count = 0;
  InstanceServer server(Socket(), [&](const auto&) { ++count; });
  ASSERT_TRUE(server.Listen());
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(HandOver({"/x/song.mp3"}), HandOverResult::Delivered);
  ASSERT_TRUE(QTest::qWaitFor([&] { return count == 1; }, 2000));
  EXPECT_LT(clock.elapsed(), 200);
}

TEST_F(SingleInstanceTest, NobodyListening) {
  // No socket at all, and one left behind by a player that crashed.
  EXPECT_EQ(HandOver({"a.mp3"}), HandOverResult::NoneRunning);
  {
    QLocalServer crashed;
    ASSERT_TRUE(crashed.listen(Socket()));
  }
  // QLocalServer removes its file when closed; a crash leaves it: make one.
  QFile stale(Socket());
  if (!stale.exists()) {
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
  }
  EXPECT_EQ(HandOver({"a.mp3"}), HandOverResult::NoneRunning);

  // The next player takes the name over and is reached under it.
  int count = 0;
  InstanceServer server(Socket(), [&](const auto&) { ++count; });
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(HandOver({"a.mp3"}), HandOverResult::Delivered);
}

TEST_F(SingleInstanceTest, AHungPlayerIsGivenUpAfterTheTimeoutAndReplaced) {
  std::optional<InstanceServer> hung;
  int hungCount = 0;
  hung.emplace(Socket(), [&](const auto&) { ++hungCount; });
  ASSERT_TRUE(hung->Listen());

  // Hung: its event loop never runs while the later start waits.
  QElapsedTimer clock;
  clock.start();
  const HandOverResult result = HandToRunningPlayer(Socket(), {"a.mp3"}, 300ms);
  EXPECT_EQ(result, HandOverResult::NoAnswer);
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_LT(clock.elapsed(), 1000);

  // The later start then plays on its own and takes the name.
  int count = 0;
  InstanceServer fresh(Socket(), [&](const auto&) { ++count; });
  ASSERT_TRUE(fresh.Listen());
  EXPECT_EQ(HandOver({"b.mp3"}), HandOverResult::Delivered);
  EXPECT_TRUE(QTest::qWaitFor([&] { return count == 1; }, 2000));
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketIsDroppedAndTheServerKeepsWorking) {
  int count = 0;
  InstanceServer server(Socket(), [&](const auto&) { ++count; });
  ASSERT_TRUE(server.Listen());
  auto garbage = std::async(std::launch::async, [socket = Socket()] {
    QLocalSocket client;
    client.connectToServer(socket);
    if (!client.waitForConnected(1000)) return false;
    client.write(QByteArray("\x07\xff\xff\xff\xff garbage", 14));
    client.waitForBytesWritten(1000);
    // Dropped without an answer.
    return !client.waitForReadyRead(500) || client.bytesAvailable() == 0;
  });
  while (garbage.wait_for(0ms) != std::future_status::ready) QTest::qWait(2);
  EXPECT_TRUE(garbage.get());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(HandOver({"a.mp3"}), HandOverResult::Delivered);
}

TEST(NewInstanceOption, IsTakenOutWherever) {
  const struct {
    std::vector<std::string> in;
    std::vector<std::string> out;
    bool found;
  } cases[] = {
      {{}, {}, false},
      {{"a.mp3"}, {"a.mp3"}, false},
      {{"--new-instance"}, {}, true},
      {{"--new-instance", "a.mp3"}, {"a.mp3"}, true},
      {{"a.mp3", "--new-instance"}, {"a.mp3"}, true},
      {{"--new-instance=1"}, {"--new-instance=1"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names = c.in;
    EXPECT_EQ(ui::TakeNewInstanceOption(names), c.found);
    EXPECT_EQ(names, c.out);
  }
}

}  // namespace
}  // namespace tonaro::test
