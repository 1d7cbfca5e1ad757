// The player object on the real library against servers that hang: the
// connection is waited for off the GUI thread, so every call the window
// makes answers at once while it is pending; each press makes one
// connection and cancels the one before; a station that hangs mid-stream
// ends in "Stop" soon after its last sound, without its clock running on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/lib/CreateAudioLibrary.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"
#include "player/AudioObject.h"
#include "support/RealLibraryFixture.h"
#include "support/TempFolder.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using nettest::Connection;
using nettest::LoopbackServer;

// The longest any one call of the window may take, and the longest the
// event loop may go without turning. The player's own work keeps well under
// 100 ms; a shared test machine under load now and then leaves a process
// unscheduled for longer than that, hence the margin. The blocking connect
// this replaces held the thread for 5 s.
constexpr qint64 kAnswerMs = 250;

const std::string kHead = "ICY 200 OK\r\nicy-name:Hung Radio\r\nContent-Type: audio/mpeg\r\n\r\n";

// A server that counts the connections it has seen end (the client left).
struct HungServer {
  explicit HungServer(std::function<void(Connection&)> answer)
      : server([this, answer](Connection& c) {
          answer(c);
          c.waitForClose();
          ++closed;
        }) {}
  std::atomic<int> closed{0};
  LoopbackServer server;
};

void NeverAnswers(Connection& c) { c.readRequest(); }
void HeadersThenNothing(Connection& c) {
  if (!c.readRequest().empty()) c.send(kHead);
}
void Trickles(Connection& c) {
  if (c.readRequest().empty() || !c.send(kHead)) return;
  const std::string& mp3 = nettest::Mp3Sine();
  for (std::size_t i = 0; i < mp3.size() && c.send(mp3.substr(i, 1)); ++i) {
    if (!c.pause(1s)) return;
  }
}

// The window's side: a Qt application, the player object on the real
// library (SDL's dummy driver), and a timer that ticks as the window's do.
class PendingConnect : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseDummyDriver();
    library = CreateAudioLibrary();
    player = std::make_unique<TAudioObject>(*library, nullptr);
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [this] {
      const qint64 now = sinceTick.restart();
      if (now > longestTickGap) {
        longestTickGap = now;
        longestTickAt = sinceServe.elapsed();
      }
    });
  }
  void TearDown() override {
    TearDownReport();
    player.reset();
    library.reset();
  }

  // Runs `call` as the window would and checks that it answered in time.
  void Timed(const char* what, const std::function<void()>& call) {
    QElapsedTimer clock;
    clock.start();
    call();
    const qint64 took = clock.elapsed();
    EXPECT_LT(took, kAnswerMs) << what;
    longestCall = std::max(longestCall, took);
  }
  void TearDownReport() {
    std::printf("longest call %lld ms, longest event-loop gap %lld ms\n",
                static_cast<long long>(longestCall), static_cast<long long>(longestTickGap));
  }

  // Runs the event loop, asking the player what the window asks, until
  // `done` holds or `limitMs` has passed; false when it never held.
  bool Serve(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    sinceServe.start();
    longestTickGap = 0;
    ticker.start();
    bool held = false;
    while (clock.elapsed() < limitMs) {
      Timed("events", [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
      Timed("GetTitle", [&] { player->GetTitle(player->FileName); });
      Timed("GetPosition", [&] { player->GetPosition(); });
      if (done()) {
        held = true;
        break;
      }
    }
    ticker.stop();
    return held;
  }

  int argc = 1;
  char name[32] = "net_pending_connect_test";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  std::unique_ptr<AudioLibrary> library;
  std::unique_ptr<TAudioObject> player;
  QTimer ticker;
  QElapsedTimer sinceTick;
  QElapsedTimer sinceServe;
  qint64 longestTickGap = 0;
  qint64 longestTickAt = 0;  // ms into the last Serve()
  qint64 longestCall = 0;
};

struct HungCase {
  const char* name;
  void (*answer)(Connection&);
  const char* titleWhilePending;  // from the headers, once the body has begun
};

class HungServerConnect : public PendingConnect, public ::testing::WithParamInterface<HungCase> {};

// The press returns at once and reads "Svira"; the window keeps answering
// while the connection is pending; the deadlines end it in "Stop" as
// before; one connection was made.
TEST_P(HungServerConnect, WindowAnswersThroughoutAndTheOpenFailsInTime) {
  HungServer hung(GetParam().answer);
  const std::string url = hung.server.url("/live");
  QElapsedTimer sincePress;
  sincePress.start();
  Timed("PlayFile", [&] { player->PlayFile(url); });
  EXPECT_EQ(player->State, asPlaying);
  EXPECT_TRUE(player->Connecting());

  // Asked while pending: the title is what the tags so far give.
  Serve([] { return false; }, 1000);
  EXPECT_TRUE(Serve([&] { return player->GetTitle(url) == GetParam().titleWhilePending; }, 2000))
      << player->GetTitle(url);
  EXPECT_TRUE(player->Connecting());
  EXPECT_EQ(player->GetPosition(), 0);

  EXPECT_TRUE(Serve([&] { return player->State == asStopped; }, 9000));
  EXPECT_LT(longestTickGap, kAnswerMs) << "at " << longestTickAt << " ms";
  EXPECT_FALSE(player->Connecting());
  EXPECT_EQ(player->Channel, 0u);
  // The deadlines: 5 s to connect, 5 s from connecting to the first audio.
  EXPECT_GE(sincePress.elapsed(), 4500);
  EXPECT_LE(sincePress.elapsed(), 7000);
  EXPECT_EQ(hung.server.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HungServerConnect,
    ::testing::Values(HungCase{"AcceptsAndNeverAnswers", NeverAnswers, "Unknown Host"},
                      HungCase{"SendsHeadersThenNothing", HeadersThenNothing, "Unknown Host"},
                      HungCase{"TricklesAByteASecond", Trickles, "Hung Radio  - "}),
    [](const auto& info) { return std::string(info.param.name); });

// Each press connects once; the connection still pending from the last
// press is closed, not left to queue behind the new one.
struct PressCase {
  const char* name;
  std::function<void(TAudioObject&)> press;
  int connections;       // made in all, the first press included
  std::int32_t state;    // right after the press
  bool stillConnecting;  // after the press
};

class PressWhilePending : public PendingConnect, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressWhilePending, CancelsThePendingConnection) {
  HungServer hung(NeverAnswers);
  testsupport::TempFolder dir;
  const std::string list = dir.File("list.m3u");
  {
    std::ofstream out(list);
    out << hung.server.url("/live") << "\n" << hung.server.url("/other") << "\n";
  }
  player->LoadList(list, true);
  ASSERT_EQ(player->Count(), 2);
  player->PlayIndex(0);
  ASSERT_TRUE(player->Connecting());
  ASSERT_TRUE(Serve([&] { return hung.server.connections() == 1; }, 2000));
  Serve([] { return false; }, 300);

  Timed(GetParam().name, [&] { GetParam().press(*player); });
  EXPECT_EQ(player->State, GetParam().state);
  EXPECT_EQ(player->Connecting(), GetParam().stillConnecting);
  // The first connection is closed by the client, the new one (if any) made.
  EXPECT_TRUE(Serve([&] { return hung.closed >= 1; }, 2000));
  Serve([] { return false; }, 500);
  EXPECT_EQ(hung.server.connections(), GetParam().connections);
  EXPECT_EQ(hung.closed.load(), 1);
  EXPECT_LT(longestTickGap, kAnswerMs) << "at " << longestTickAt << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressWhilePending,
    ::testing::Values(
        PressCase{"PlayAgain", [](TAudioObject& p) { p.PlayFile(p.FileName); }, 2, asPlaying, true},
        PressCase{"Stop", [](TAudioObject& p) { p.Stop(); }, 1, asStopped, false},
        PressCase{"AnotherEntry", [](TAudioObject& p) { p.PlayIndex(1); }, 2, asPlaying, true}),
    [](const auto& info) { return std::string(info.param.name); });

// After Stop the play button connects afresh, once.
TEST_F(PendingConnect, PlayAfterAStoppedConnectConnectsOnce) {
  HungServer hung(NeverAnswers);
  player->PlayFile(hung.server.url("/live"));
  Serve([] { return false; }, 300);
  player->Stop();
  EXPECT_EQ(player->Channel, 0u);
  player->PlayFile(player->FileName);
  EXPECT_TRUE(player->Connecting());
  EXPECT_TRUE(Serve([&] { return hung.server.connections() == 2; }, 2000));
  Serve([] { return false; }, 500);
  EXPECT_EQ(hung.server.connections(), 2);
  EXPECT_EQ(hung.closed.load(), 1);
}

// A station that answers plays once the connection is made, with its title.
TEST_F(PendingConnect, StationThatAnswersPlaysWithItsTitle) {
  const std::string body = nettest::WithIcyMetadata(
      nettest::Mp3Sine(), 16000,
      [](std::size_t i) -> std::string { return i == 0 ? "StreamTitle='Alpha';" : ""; });
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send(
        "ICY 200 OK\r\nicy-name:Good Radio\r\nicy-url:http://good.example\r\n"
        "Content-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n");
    c.send(body);
    c.waitForClose();
  });
  Timed("PlayFile", [&] { player->PlayFile(server.url("/live")); });
  EXPECT_TRUE(Serve([&] { return player->GetPosition() > 300; }, 5000));
  EXPECT_FALSE(player->Connecting());
  EXPECT_EQ(player->State, asPlaying);
  EXPECT_EQ(player->GetTitle(player->FileName), "Good Radio http://good.example - Alpha");
  EXPECT_EQ(server.connections(), 1);
}

// A station that hangs mid-stream (the socket stays open, nothing comes;
// called again it accepts and never answers): "Stop" within 10 s of the
// last sound heard, reconnect tries included, and the clock stands over
// the silence.
TEST_F(PendingConnect, StationThatHangsMidStreamStopsWithinTenSeconds) {
  const std::string twoSeconds = nettest::Mp3Sine().substr(0, 32000);
  std::atomic<int> connection{0};
  HungServer hung([&](Connection& c) {
    if (c.readRequest().empty() || connection++ > 0) return;
    c.send(kHead + twoSeconds);
  });
  player->PlayFile(hung.server.url("/live"));

  std::int32_t last = 0;
  QElapsedTimer sinceLastAdvance;
  sinceLastAdvance.start();
  qint64 silentMs = 0;
  const bool stopped = Serve(
      [&] {
        const std::int32_t position = player->GetPosition();
        if (position > last) {
          last = position;
          sinceLastAdvance.restart();
        }
        silentMs = sinceLastAdvance.elapsed();
        return player->State == asStopped || player->State == asFinished;
      },
      20000);
  EXPECT_TRUE(stopped);
  // What was sent was heard, and the clock did not run on over the silence.
  EXPECT_GE(last, 1500);
  EXPECT_LE(last, 2300);
  EXPECT_LE(silentMs, 10000);
  EXPECT_GE(silentMs, 3000);  // the station was called again first
  EXPECT_GE(hung.server.connections(), 2);
  std::printf("last audio at %d ms, then %lld ms to the stop\n", last,
              static_cast<long long>(silentMs));
  EXPECT_LT(longestTickGap, kAnswerMs) << "at " << longestTickAt << " ms";
}

// Addresses added beside the one that plays are titled over connections of
// their own, off the GUI thread: adding them answers at once, each row
// reads "Unknown Host" until its title comes, a title lands on its entry
// after the rows above it have moved, and quitting with titles still
// pending closes their connections without waiting on the servers.
TEST_F(PendingConnect, OtherAddressesAddedAreTitledOffTheGuiThread) {
  HungServer hung(NeverAnswers);
  const std::string body = nettest::WithIcyMetadata(
      nettest::Mp3Sine(), 16000,
      [](std::size_t i) -> std::string { return i == 0 ? "StreamTitle='Alpha';" : ""; });
  // Answers after a second, so that the rows can move before its title comes.
  LoopbackServer good([&](Connection& c) {
    if (c.readRequest().empty() || !c.pause(1s)) return;
    c.send(
        "ICY 200 OK\r\nicy-name:Good Radio\r\nicy-url:http://good.example\r\n"
        "Content-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n");
    c.send(body);
    c.waitForClose();
  });
  const std::string goodTitle = "Good Radio http://good.example - Alpha";
  const std::vector<std::string> names = {
      hung.server.url("/played"), hung.server.url("/a"), hung.server.url("/b"), good.url("/x"),
      hung.server.url("/c"),      good.url("/y"),
  };
  Timed("AddDropped", [&] { player->AddDropped(names); });
  ASSERT_EQ(player->Count(), 6);
  EXPECT_TRUE(player->Connecting());
  EXPECT_TRUE(player->TitlesPending());
  const auto title = [&](int i) { return player->Playlist().GetEntryTitle(i); };
  for (int i = 1; i < 6; ++i) EXPECT_EQ(title(i), "Unknown Host") << i;

  // Once every address is being called, "/a" goes: "/x" is now row 2 and
  // "/y" row 4.
  ASSERT_TRUE(Serve([&] { return hung.server.connections() == 4; }, 2000));
  Timed("RemoveEntry", [&] { player->RemoveEntry(1); });
  std::vector<int> retitled;
  player->SetEntryRetitledHandler([&](int index) { retitled.push_back(index); });
  EXPECT_TRUE(Serve([&] { return title(2) == goodTitle && title(4) == goodTitle; }, 6000))
      << title(2) << " / " << title(4);
  std::sort(retitled.begin(), retitled.end());
  EXPECT_EQ(retitled, (std::vector<int>{2, 4}));
  EXPECT_EQ(player->Playlist().GetEntryFileName(2), names[3]);
  EXPECT_EQ(title(1), "Unknown Host");  // "/b" and "/c" still wait
  EXPECT_EQ(title(3), "Unknown Host");
  EXPECT_TRUE(player->TitlesPending());
  EXPECT_LT(longestTickGap, kAnswerMs) << "at " << longestTickAt << " ms";
  // One connection each: the played one, "/a" (closed when its row went),
  // "/b", "/c"; the good station saw one per address.
  EXPECT_EQ(hung.server.connections(), 4);
  EXPECT_EQ(good.connections(), 2);

  QElapsedTimer quitting;
  quitting.start();
  player.reset();
  const qint64 playerGone = quitting.elapsed();
  library.reset();
  const qint64 libraryGone = quitting.elapsed();
  std::printf("quit with titles pending: player %lld ms, library %lld ms\n",
              static_cast<long long>(playerGone), static_cast<long long>(libraryGone));
  EXPECT_LT(playerGone, kAnswerMs);
  EXPECT_LT(libraryGone, 1000);
  // Every hung connection was closed by the client.
  for (int i = 0; i < 200 && hung.closed < 4; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(hung.closed.load(), 4);
}

}  // namespace
}  // namespace tonaro
