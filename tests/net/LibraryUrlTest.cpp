// Network streams through the real library, as the engine uses them:
// StreamCreateURL, StreamPlay, position, levels, tags, free. Most play on
// the null output, whose clock the test moves while the server sends; those
// whose server or meter keeps real time (reconnects, the bit-rate window)
// play on SDL's dummy driver.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "net/Fixtures.h"
#include "net/LoopbackServer.h"
#include "support/RealLibraryFixture.h"
#include "support/WaitFor.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using testsupport::WaitFor;
using namespace std::string_literals;
using nettest::Connection;
using nettest::LoopbackServer;

using LibraryUrl = testsupport::HandClockLibraryTest;
using LibraryUrlInRealTime = testsupport::DummyDriverLibrary;

TEST_F(LibraryUrl, StationPlaysWithPositionLevelsAndTags) {
  const std::string body =
      nettest::WithIcyMetadata(nettest::Mp3Sine(), 16000, [](std::size_t i) -> std::string {
        return i == 0 ? "StreamTitle='Alpha';StreamUrl='';" : "";
      });
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send(
        "ICY 200 OK\r\nicy-name:Library Station\r\nicy-br:128\r\nContent-Type: audio/mpeg\r\n"
        "icy-metaint:16000\r\n\r\n");
    c.send(body);
  });
  const AudioHandle h =
      lib->StreamCreateURL(server.url("/live"), 0, audioflags::StreamWantMetadata, "");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(lib->StreamGetLength(h), 0u);  // a live stream
  EXPECT_EQ(
      lib->StreamGetTags(h, tagtype::HttpHeaders),
      "ICY 200 OK\0icy-name:Library Station\0icy-br:128\0Content-Type: audio/mpeg\0icy-metaint:16000\0\0"s);
  EXPECT_EQ(lib->StreamGetTags(h, tagtype::IcyMetadata), "StreamTitle='Alpha';StreamUrl='';");
  EXPECT_EQ(lib->ChannelGetBitRate(h), 128u);

  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  EXPECT_TRUE(device.PlayUntil(
      [&] { return lib->ChannelBytes2Seconds(h, lib->ChannelGetPosition(h)) > 0.4; }, 3s));
  EXPECT_TRUE(device.PlayUntil(
      [&] {
        const std::uint32_t level = lib->ChannelGetLevel(h);
        return (level & 0xFFFF) > 3000 && (level >> 16) > 3000;
      },
      2s));
  EXPECT_FALSE(lib->ChannelSetPosition(h, 0));  // a network stream cannot seek
  EXPECT_TRUE(lib->StreamFree(h));
  EXPECT_FALSE(lib->StreamGetTags(h, tagtype::HttpHeaders).has_value());
}

TEST_F(LibraryUrl, FileKnowsItsLengthAndAFailedOpenGivesNoHandle) {
  const std::string& mp3 = nettest::Mp3Sine();
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
           std::to_string(mp3.size()) + "\r\nConnection: close\r\n\r\n" + mp3);
  });
  const AudioHandle h =
      lib->StreamCreateURL(server.url("/song.mp3"), 0, audioflags::StreamWantMetadata, "");
  ASSERT_NE(h, 0u);
  EXPECT_NEAR(lib->ChannelBytes2Seconds(h, lib->StreamGetLength(h)), nettest::kMp3Seconds, 0.3);
  EXPECT_FALSE(lib->StreamGetTags(h, tagtype::IcyMetadata).has_value());
  EXPECT_EQ(lib->ChannelGetBitRate(h), 128u);
  EXPECT_TRUE(lib->StreamFree(h));

  LoopbackServer page([](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>");
  });
  EXPECT_EQ(lib->StreamCreateURL(page.url(), 0, audioflags::StreamWantMetadata, ""), 0u);
}

// The body of a file arrives in one burst; measured over the arrival it would
// read as the download speed, far above the file's own 128 kbit/s.
TEST_F(LibraryUrlInRealTime, FileServedWholeShowsItsOwnBitRateNotTheDownloadSpeed) {
  const std::string& mp3 = nettest::Mp3Sine();
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
           std::to_string(mp3.size()) + "\r\nConnection: close\r\n\r\n" + mp3);
  });
  const AudioHandle h = lib->StreamCreateURL(server.url("/song.mp3"), 0, 0, "");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  std::this_thread::sleep_for(5500ms);  // longer than the bit-rate meter's window
  EXPECT_EQ(lib->ChannelGetBitRate(h), 128u);
  EXPECT_TRUE(lib->StreamFree(h));
}

// A station that drops: while it is called again nothing is heard and its
// clock stands; it comes back with sound; when it is gone for good the
// channel ends (and the engine then shows the stream stopped).
TEST_F(LibraryUrlInRealTime, StationThatDropsPlaysOnThroughTheGapAndEndsWhenGone) {
  const std::string head = "ICY 200 OK\r\nicy-name:Drop Radio\r\nContent-Type: audio/mpeg\r\n\r\n";
  const std::string& mp3 = nettest::Mp3Sine();
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> connection{0};
  LoopbackServer server([&](Connection& c) {
    const int n = connection++;
    if (c.readRequest().empty() || n > 1) return;  // after two answers: gone
    if (n == 1) {
      std::unique_lock lock(mutex);
      opened.wait_for(lock, 10s, [&] { return open; });
    }
    if (c.send(head)) c.send(mp3.substr(static_cast<std::size_t>(n) * 32000, 32000));  // 2 s each
  });
  const AudioHandle h =
      lib->StreamCreateURL(server.url("/live"), 0, audioflags::StreamWantMetadata, "");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  auto seconds = [&] { return lib->ChannelBytes2Seconds(h, lib->ChannelGetPosition(h)); };

  // The first answer had 2 s; the clock stops there while the station is away.
  EXPECT_TRUE(WaitFor([&] { return seconds() > 1.8; }, 6s));
  std::this_thread::sleep_for(1s);
  EXPECT_LT(seconds(), 2.1);
  EXPECT_FALSE(lib->ChannelHasEnded(h));
  EXPECT_EQ(lib->ChannelGetLevel(h), 0u);
  EXPECT_EQ(lib->StreamGetTags(h, tagtype::HttpHeaders)
                .value_or("")
                .rfind("ICY 200 OK\0icy-name:Drop Radio\0"s, 0),
            0u);
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  opened.notify_all();
  EXPECT_TRUE(WaitFor([&] { return (lib->ChannelGetLevel(h) & 0xFFFF) > 3000; }, 4s));
  EXPECT_FALSE(lib->ChannelHasEnded(h));

  // Gone: three tries (0.5, 1, 2 s), then what is buffered plays out.
  EXPECT_TRUE(WaitFor([&] { return lib->ChannelHasEnded(h); }, 15s));
  EXPECT_EQ(connection.load(), 2 + 3);
  // Both answers were heard (a few frames at each cut do not decode), the
  // gaps between them were not counted.
  EXPECT_GT(seconds(), 3.7);
  EXPECT_LT(seconds(), 4.2);
  EXPECT_TRUE(lib->StreamFree(h));
}

// A file served with its length plays to its end and ends: no reconnect.
TEST_F(LibraryUrl, FileWithALengthEndsAtItsEnd) {
  const std::string mp3 = nettest::Mp3Sine().substr(0, 16000);  // 1 s
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
           std::to_string(mp3.size()) + "\r\n\r\n" + mp3);
  });
  const AudioHandle h = lib->StreamCreateURL(server.url("/short.mp3"), 0, 0, "");
  ASSERT_NE(h, 0u);
  EXPECT_FALSE(lib->ChannelHasEnded(h));  // not played yet
  ASSERT_TRUE(lib->StreamPlay(h, false, 0));
  EXPECT_TRUE(device.PlayUntil([&] { return lib->ChannelHasEnded(h); }, 5s));
  EXPECT_EQ(lib->ChannelGetPosition(h), lib->StreamGetLength(h));
  EXPECT_EQ(server.connections(), 1);
  EXPECT_TRUE(lib->StreamFree(h));
  EXPECT_FALSE(lib->ChannelHasEnded(h));  // a freed handle
}

}  // namespace
}  // namespace tonaro
