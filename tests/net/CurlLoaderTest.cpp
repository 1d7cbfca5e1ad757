// libcurl is loaded at the first stream open. With it, streams play; when it
// cannot be loaded (the test hook names a library that is not there), a
// stream open fails cleanly without touching the network, local files still
// play, and streams work again once the library can be loaded. How each
// loaded library is found is tested with the others in
// audiolib/LoadedLibrariesTest.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio/lib/LoadedLibraries.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"
#include "support/RealLibraryFixture.h"
#include "support/WaitFor.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using audiolib::CurlLibrary;
using nettest::Connection;
using nettest::LoopbackServer;
using testsupport::WaitFor;

constexpr const char* kMissing = "libtonaro-no-such-curl.so.4";

class CurlLoaderLibrary : public testsupport::HandClockLibraryTest {
 protected:
  void TearDown() override {
    CurlLibrary().SetNamesForTest({});
    audiolib::OpusfileLibrary().SetNamesForTest({});
  }

  bool Plays(AudioHandle h) {
    return lib->StreamPlay(h, false, 0) &&
           device.PlayUntil(
               [&] { return lib->ChannelBytes2Seconds(h, lib->ChannelGetPosition(h)) > 0.2; }, 5s);
  }
};

TEST_F(CurlLoaderLibrary, WithoutLibcurlStreamsFailCleanlyAndLocalFilesStillPlay) {
  const std::string& mp3 = nettest::Mp3Sine();
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
    c.send(mp3);
  });

  CurlLibrary().SetNamesForTest({kMissing});
  EXPECT_EQ(lib->StreamCreateURL(server.url("/live"), 0, audioflags::StreamWantMetadata, ""), 0u);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_NE(CurlLibrary().Error().find(kMissing), std::string::npos);

  const std::string path = nettest::ScratchDir() + "/local.mp3";
  std::ofstream(path, std::ios::binary) << mp3;
  const AudioHandle local = lib->StreamCreateFile(false, path, 0, 0, audioflags::StreamAllowFx);
  ASSERT_NE(local, 0u);
  EXPECT_TRUE(Plays(local));
  EXPECT_TRUE(lib->StreamFree(local));

  // The library back: the next open loads it and the station plays.
  CurlLibrary().SetNamesForTest({});
  const AudioHandle stream =
      lib->StreamCreateURL(server.url("/live"), 0, audioflags::StreamWantMetadata, "");
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(server.connections(), 1);
  EXPECT_TRUE(Plays(stream));
  EXPECT_TRUE(lib->StreamFree(stream));
}

// libopusfile is loaded at the first Ogg Opus station: without it those
// stations fail to open, with one line on stderr, and MPEG stations play.
TEST_F(CurlLoaderLibrary, WithoutLibopusfileOnlyOpusStationsFail) {
  const std::string& mp3 = nettest::Mp3Sine();
  const std::string& opus = nettest::OpusSine();
  LoopbackServer server([&](Connection& c) {
    const std::string request = c.readRequest();
    if (request.empty()) return;
    const bool wantsOpus = request.find("GET /opus ") != std::string::npos;
    c.send("ICY 200 OK\r\nContent-Type: "s + (wantsOpus ? "audio/ogg" : "audio/mpeg") + "\r\n\r\n");
    c.send(wantsOpus ? opus : mp3);
  });

  audiolib::OpusfileLibrary().SetNamesForTest({kMissing});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(lib->StreamCreateURL(server.url("/opus"), 0, 0, ""), 0u);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Ogg Opus streams cannot be played"), std::string::npos) << said;
  EXPECT_NE(audiolib::OpusfileLibrary().Error().find(kMissing), std::string::npos);
  const AudioHandle mpeg = lib->StreamCreateURL(server.url("/mp3"), 0, 0, "");
  ASSERT_NE(mpeg, 0u);
  EXPECT_TRUE(Plays(mpeg));
  EXPECT_TRUE(lib->StreamFree(mpeg));

  audiolib::OpusfileLibrary().SetNamesForTest({});
  const AudioHandle stream = lib->StreamCreateURL(server.url("/opus"), 0, 0, "");
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(Plays(stream));
  EXPECT_TRUE(lib->StreamFree(stream));
}

}  // namespace
}  // namespace tonaro
