// Whole streams through OpenUrlDecoder, from small servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "audio/lib/net/OpenUrl.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"

namespace tonaro::audiolib {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using nettest::Connection;
using nettest::Drain;
using nettest::LoopbackServer;

constexpr double kMp3Frames = nettest::kMp3Seconds * 44100;

// The answer a station sends: its header lines, then `body` in pieces.
LoopbackServer::Handler Station(std::string head, std::string body, std::size_t piece = 65536,
                                std::chrono::milliseconds gap = 0ms) {
  return [head = std::move(head), body = std::move(body), piece, gap](Connection& c) {
    if (c.readRequest().empty()) return;
    if (!c.send(head)) return;
    for (std::size_t pos = 0; pos < body.size(); pos += piece) {
      if (!c.send(body.substr(pos, piece))) return;
      if (gap > 0ms && !c.pause(gap)) return;
    }
  };
}

// The stations here end their streams by closing them, which these tests
// take as the end rather than as a drop to reconnect (ReconnectTest.cpp).
UrlOptions Plain() {
  UrlOptions o;
  o.reconnectWaits.clear();
  return o;
}

UrlOptions WithMetadata() {
  UrlOptions o = Plain();
  o.wantMetadata = true;
  return o;
}

TEST(UrlStream, IcyMpegStationPlaysWithHeadersAndTitleChanges) {
  std::mutex mutex;
  std::string request;
  // The second title comes far enough in that it cannot be read before the
  // open returns: the queues between server and decoder are bounded.
  constexpr std::size_t kMetaInt = 16000;
  const std::string body =
      nettest::WithIcyMetadata(nettest::Mp3Sine(), kMetaInt, [](std::size_t i) -> std::string {
        if (i == 0) return "StreamTitle='Alpha';StreamUrl='';";
        if (i == 13) return "StreamTitle='Beta';StreamUrl='http://x';";
        return "";
      });
  const std::string head =
      "ICY 200 OK\r\nicy-name:Test Station\r\nicy-url:http://example.test\r\nicy-br:128\r\n"
      "Content-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n";
  LoopbackServer server([&](Connection& c) {
    // Look at the request, then answer as the station does.
    std::string r = c.readRequest();
    {
      std::lock_guard lock(mutex);
      request = r;
    }
    if (!c.send(head)) return;
    c.send(body);
  });

  auto decoder = OpenUrlDecoder(server.url("/live"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  {
    std::lock_guard lock(mutex);
    EXPECT_NE(request.find("\r\nIcy-MetaData: 1\r\n"), std::string::npos) << request;
  }
  EXPECT_EQ(decoder->format().rate, 44100);
  EXPECT_EQ(decoder->format().channels, 2);
  EXPECT_EQ(decoder->bitRateKbps(), 128u);
  EXPECT_EQ(decoder->lengthFrames(), -1);
  EXPECT_EQ(decoder->tags(4),
            "ICY 200 OK\0icy-name:Test Station\0icy-url:http://example.test\0icy-br:128\0"
            "Content-Type: audio/mpeg\0icy-metaint:16000\0\0"s);

  // The open waits for the first block, so a stream opened only for its tags
  // (a title probe) has the song.
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Alpha';StreamUrl='';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Beta';StreamUrl='http://x';");
  // Every frame decodes: the metadata never reaches the decoder as audio.
  EXPECT_NEAR(static_cast<double>(d.frames), kMp3Frames, 4000);
  EXPECT_GT(d.peak, 0.3f);
}

TEST(UrlStream, NoMetadataWithoutTheFlag) {
  LoopbackServer server([](Connection& c) {
    const std::string request = c.readRequest();
    const bool wants = request.find("Icy-MetaData: 1") != std::string::npos;
    c.send("ICY 200 OK\r\nicy-name:X\r\n"s + (wants ? "icy-metaint:8192\r\n" : "") + "\r\n");
    c.send(nettest::Mp3Sine().substr(0, 8192 * 4));
  });
  auto decoder = OpenUrlDecoder(server.url(), Plain());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_FALSE(decoder->tags(5).has_value());
  EXPECT_NEAR(static_cast<double>(d.frames), 8192.0 * 4 / 16000 * 44100, 3000);
}

TEST(UrlStream, ChainedOggChangesFormatAndSongAndKeepsPlaying) {
  LoopbackServer server(
      Station("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n", nettest::ChainedOgg()));
  auto decoder = OpenUrlDecoder(server.url("/chain.ogg"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  // Without ICY metadata the songs come from each link's comments.
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Artist A - First Song';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Second's Song';");
  EXPECT_TRUE(d.ended);
  ASSERT_EQ(d.formats.size(), 2u);
  EXPECT_EQ(d.formats[0].rate, 44100);
  EXPECT_EQ(d.formats[0].channels, 2);
  EXPECT_EQ(d.formats[1].rate, 22050);
  EXPECT_EQ(d.formats[1].channels, 1);
  EXPECT_NEAR(static_cast<double>(d.frames), 2 * 44100 + 2 * 22050, 2000);
  EXPECT_GT(d.peak, 0.3f);
}

TEST(UrlStream, IcyOpusStationPlaysWithItsTitles) {
  const std::string body =
      nettest::WithIcyMetadata(nettest::OpusSine(), 4000, [](std::size_t i) -> std::string {
        if (i == 0) return "StreamTitle='Opus Alpha';";
        if (i == 8) return "StreamTitle='Opus Beta';";
        return "";
      });
  LoopbackServer server(Station(
      "ICY 200 OK\r\nicy-name:Opus FM\r\nContent-Type: audio/ogg\r\nicy-metaint:4000\r\n\r\n", body,
      8000, 5ms));
  auto decoder = OpenUrlDecoder(server.url("/opus"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->format().rate, 48000);
  EXPECT_EQ(decoder->format().channels, 2);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Opus Alpha';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Opus Beta';");
  EXPECT_NEAR(static_cast<double>(d.frames), 4.0 * 48000, 2000);
  EXPECT_GT(d.peak, 0.3f);
}

TEST(UrlStream, ChainedOpusNamesEachSongFromItsComments) {
  LoopbackServer server(
      Station("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n", nettest::ChainedOpus()));
  auto decoder = OpenUrlDecoder(server.url("/chain.opus"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Artist O - Opus One';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Opus Two';");
  EXPECT_TRUE(d.ended);
  ASSERT_FALSE(d.formats.empty());
  EXPECT_EQ(d.formats.front().channels, 2);
  EXPECT_EQ(d.formats.back().rate, 48000);
  EXPECT_EQ(d.formats.back().channels, 1);
  EXPECT_NEAR(static_cast<double>(d.frames), 4.0 * 48000, 2000);
}

TEST(UrlStream, OggFlacStationPlaysSampleForSampleWithItsSong) {
  LoopbackServer server(Station("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n",
                                nettest::OggFlacSine(), 4096, 1ms));
  auto decoder = OpenUrlDecoder(server.url("/flac.oga"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->format().rate, 44100);
  EXPECT_EQ(decoder->format().channels, 2);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Flac Artist - Flac Song';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(d.frames, 2u * 44100);
  EXPECT_NEAR(d.peak, 0.5f, 0.01f);
}

// An AAC station as SHOUTcast serves one: ICY answer, "aacp", titles in
// band; the stream is read from its first ADTS frame to its last. Sent at
// about 200 KB/s, so that the second title comes well after the first
// sound, libavcodec's first loading included.
TEST(UrlStream, IcyAacStationPlaysWithItsTitles) {
  const std::string body =
      nettest::WithIcyMetadata(nettest::AacSine(), 4000, [](std::size_t i) -> std::string {
        if (i == 0) return "StreamTitle='AAC Alpha';";
        if (i == 12) return "StreamTitle='AAC Beta';";
        return "";
      });
  LoopbackServer server(Station(
      "ICY 200 OK\r\nicy-name:AAC FM\r\nContent-Type: audio/aacp\r\nicy-metaint:4000\r\n\r\n", body,
      2000, 10ms));
  auto decoder = OpenUrlDecoder(server.url("/aac"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->format().rate, 44100);
  EXPECT_EQ(decoder->format().channels, 2);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='AAC Alpha';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='AAC Beta';");
  // The sine, the encoder's priming frame and the padding of its last.
  EXPECT_NEAR(static_cast<double>(d.frames), nettest::kAacSeconds * 44100 + 1024, 1100);
  EXPECT_NEAR(d.peak, 0.5f, 0.05f);
  EXPECT_NEAR(decoder->bitRateKbps(), 128.0, 16.0);
}

TEST(UrlStream, NativeFlacStationPlaysSampleForSampleWithItsSong) {
  LoopbackServer server(Station("HTTP/1.0 200 OK\r\nContent-Type: audio/flac\r\n\r\n",
                                nettest::FlacSine(), 4096, 1ms));
  auto decoder = OpenUrlDecoder(server.url("/live.flac"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->format().rate, 44100);
  EXPECT_EQ(decoder->format().channels, 2);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Flac Artist - Flac Song';");
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(d.frames, 2u * 44100);
  EXPECT_NEAR(d.peak, 0.5f, 0.01f);
}

TEST(UrlStream, IcyMetadataWinsOverOggComments) {
  const std::string body = nettest::WithIcyMetadata(
      nettest::ChainedOgg(), 8000,
      [](std::size_t i) -> std::string { return i == 0 ? "StreamTitle='From ICY';" : ""; });
  LoopbackServer server(
      Station("ICY 200 OK\r\nContent-Type: application/ogg\r\nicy-metaint:8000\r\n\r\n", body));
  auto decoder = OpenUrlDecoder(server.url(), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(decoder->tags(5), "StreamTitle='From ICY';");
}

TEST(UrlStream, FileWithContentLengthKnowsItsLengthOnOpen) {
  const std::string& mp3 = nettest::Mp3Sine();
  LoopbackServer server(Station("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                                    std::to_string(mp3.size()) + "\r\nConnection: close\r\n\r\n",
                                mp3));
  auto decoder = OpenUrlDecoder(server.url("/song.mp3"), Plain());
  ASSERT_NE(decoder, nullptr);
  EXPECT_NEAR(static_cast<double>(decoder->lengthFrames()), kMp3Frames, kMp3Frames * 0.02);
  EXPECT_FALSE(decoder->tags(5).has_value());
  EXPECT_NEAR(decoder->bitRateKbps(), 128.0, 1.0);  // no icy-br: the stream's own figure
}

enum class Kind { Mpeg, Vorbis, Opus, Flac, Aac, NativeFlac };

struct SniffCase {
  const char* name;
  const char* contentType;  // header line, or "" for none
  Kind kind;
};

class UrlSniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(UrlSniff, CodecComesFromTheBytesWhenTheTypeSaysNothing) {
  const SniffCase& c = GetParam();
  const std::string& audio = c.kind == Kind::Vorbis       ? nettest::OggSine()
                             : c.kind == Kind::Opus       ? nettest::OpusSine()
                             : c.kind == Kind::Flac       ? nettest::OggFlacSine()
                             : c.kind == Kind::Aac        ? nettest::AacSine()
                             : c.kind == Kind::NativeFlac ? nettest::FlacSine()
                                                          : nettest::Mp3Sine();
  const double frames = c.kind == Kind::Vorbis       ? 4.0 * 44100
                        : c.kind == Kind::Opus       ? 4.0 * 48000
                        : c.kind == Kind::Flac       ? 2.0 * 44100
                        : c.kind == Kind::Aac        ? nettest::kAacSeconds * 44100
                        : c.kind == Kind::NativeFlac ? 2.0 * 44100
                                                     : nettest::kMp3Seconds * 44100;
  LoopbackServer server(Station("HTTP/1.0 200 OK\r\n"s + c.contentType + "\r\n", audio));
  auto decoder = OpenUrlDecoder(server.url("/stream"), Plain());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_NEAR(static_cast<double>(d.frames), frames, 4000);
}

INSTANTIATE_TEST_SUITE_P(
    Types, UrlSniff,
    ::testing::Values(
        SniffCase{"NoTypeMpeg", "", Kind::Mpeg}, SniffCase{"NoTypeOgg", "", Kind::Vorbis},
        SniffCase{"NoTypeOpus", "", Kind::Opus},
        SniffCase{"OctetMpeg", "Content-Type: application/octet-stream\r\n", Kind::Mpeg},
        SniffCase{"OctetOgg", "Content-Type: application/octet-stream\r\n", Kind::Vorbis},
        SniffCase{"OctetOpus", "Content-Type: application/octet-stream\r\n", Kind::Opus},
        SniffCase{"OggTypeOpus", "Content-Type: audio/ogg\r\n", Kind::Opus},
        SniffCase{"OpusType", "Content-Type: audio/opus\r\n", Kind::Opus},
        SniffCase{"NoTypeOggFlac", "", Kind::Flac},
        SniffCase{"OggTypeFlac", "Content-Type: audio/ogg\r\n", Kind::Flac},
        SniffCase{"NoTypeAac", "", Kind::Aac},
        SniffCase{"OctetAac", "Content-Type: application/octet-stream\r\n", Kind::Aac},
        SniffCase{"AacType", "Content-Type: audio/aac\r\n", Kind::Aac},
        SniffCase{"XAacType", "Content-Type: audio/x-aac\r\n", Kind::Aac},
        SniffCase{"NoTypeNativeFlac", "", Kind::NativeFlac},
        SniffCase{"FlacTypeNativeFlac", "Content-Type: audio/flac\r\n", Kind::NativeFlac},
        SniffCase{"FlacTypeOggFlac", "Content-Type: audio/x-flac\r\n", Kind::Flac}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlStream, IcecastHeadersBeforeTheNameAreKeptWhole) {
  std::string head =
      "HTTP/1.0 200 OK\r\nServer: Icecast 2.4.4\r\nDate: Sat, 12 Dec 2026 17:00:00 GMT\r\n"
      "Content-Type: audio/mpeg\r\nCache-Control: no-cache, no-store\r\nExpires: Mon, 26 Jul 1997 "
      "05:00:00 GMT\r\n"
      "Pragma: no-cache\r\nAccess-Control-Allow-Origin: *\r\n"
      "Access-Control-Allow-Headers: Origin, Accept, X-Requested-With, Content-Type, "
      "Icy-MetaData\r\n"
      "Access-Control-Allow-Methods: GET, OPTIONS, SOURCE, PUT, HEAD, STATS\r\n"
      "ice-audio-info: ice-samplerate=44100;ice-bitrate=128;ice-channels=2\r\n";
  while (head.size() < 600) head += "X-Padding: " + std::string(60, 'p') + "\r\n";
  head +=
      "icy-br:128\r\nicy-name:Late Name "
      "Radio\r\nicy-url:http://late.test\r\nicy-metaint:8192\r\n\r\n";
  const std::string body =
      nettest::WithIcyMetadata(nettest::Mp3Sine().substr(0, 8192 * 8), 8192,
                               [](std::size_t) { return "StreamTitle='Song';"; });
  LoopbackServer server(Station(head, body));
  auto decoder = OpenUrlDecoder(server.url("/mount"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  const std::optional<std::string> block = decoder->tags(4);
  ASSERT_TRUE(block.has_value());
  EXPECT_GT(block->find("\0icy-name:Late Name Radio\0"s), 600u);
  EXPECT_EQ(block->substr(block->size() - 2), "\0\0"s);
}

TEST(UrlStream, RedirectIsFollowedAndOnlyTheFinalHeadersKept) {
  LoopbackServer station(
      Station("ICY 200 OK\r\nicy-name:Target\r\n\r\n", nettest::Mp3Sine().substr(0, 50000)));
  LoopbackServer redirect([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("HTTP/1.1 302 Found\r\nLocation: " + station.url("/final") +
           "\r\nContent-Length: 0\r\n\r\n");
    c.waitForClose();
  });
  auto decoder = OpenUrlDecoder(redirect.url("/start"), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->tags(4), "ICY 200 OK\0icy-name:Target\0\0"s);
}

// Titles arrive byte for byte: cutting them is the engine's business.
TEST(UrlStream, MetadataTextIsKeptAsSent) {
  const std::vector<std::string> texts = {
      "StreamTitle='Guns N' Roses - Don't Cry';StreamUrl='';", "StreamTitle='No closing quote",
      "StreamTitle='\xff\xfe \xc3( \x80 bad bytes';",
      "StreamTitle='" + std::string(4000, 'L') + "';",  // 255 blocks of 16 bytes
  };
  for (const std::string& text : texts) {
    const std::string body =
        nettest::WithIcyMetadata(nettest::Mp3Sine().substr(0, 4000 * 10), 4000,
                                 [&](std::size_t i) { return i == 0 ? text : ""; });
    // Small pieces with gaps, so that reads split the blocks.
    LoopbackServer server(Station("ICY 200 OK\r\nicy-metaint:4000\r\n\r\n", body, 1000, 1ms));
    auto decoder = OpenUrlDecoder(server.url(), WithMetadata());
    ASSERT_NE(decoder, nullptr);
    Drain(*decoder, 10.0);
    EXPECT_EQ(decoder->tags(5), text);
  }
}

struct BrokenMetaIntCase {
  const char* name;
  const char* value;
};

class UrlBrokenMetaInt : public ::testing::TestWithParam<BrokenMetaIntCase> {};

TEST_P(UrlBrokenMetaInt, MeansNoMetadataAndWholeAudio) {
  LoopbackServer server(
      Station("ICY 200 OK\r\nicy-metaint:"s + GetParam().value + "\r\n\r\n", nettest::Mp3Sine()));
  auto decoder = OpenUrlDecoder(server.url(), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_FALSE(decoder->tags(5).has_value());
  EXPECT_NEAR(static_cast<double>(d.frames), kMp3Frames, 4000);
}

INSTANTIATE_TEST_SUITE_P(Values, UrlBrokenMetaInt,
                         ::testing::Values(BrokenMetaIntCase{"Zero", "0"},
                                           BrokenMetaIntCase{"Letters", "abc"},
                                           BrokenMetaIntCase{"Negative", "-1"},
                                           BrokenMetaIntCase{"Huge", "999999999"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UrlStream, StallWhilePlayingEndsTheStreamWithinSeconds) {
  LoopbackServer server([](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
    c.send(nettest::Mp3Sine().substr(0, 48000));  // 3 s, then silence on an open line
    c.waitForClose();
  });
  auto decoder = OpenUrlDecoder(server.url(), Plain());
  ASSERT_NE(decoder, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const nettest::Drained d = Drain(*decoder, 15.0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(d.ended);
  EXPECT_NEAR(static_cast<double>(d.frames), 3.0 * 44100, 5000);  // the cut last frame may be lost
  EXPECT_LT(took, 8s);
}

// A few bytes now and then are no stream: when the player has had nothing to
// play for a few seconds, the stream ends as if the line had gone quiet.
TEST(UrlStream, TrickleWhilePlayingEndsTheStream) {
  LoopbackServer server([](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
    const std::string& mp3 = nettest::Mp3Sine();
    c.send(mp3.substr(0, 32000));  // 2 s
    for (std::size_t pos = 32000; pos < mp3.size() && c.send(mp3.substr(pos, 1)) && c.pause(300ms);
         ++pos) {
    }
  });
  auto decoder = OpenUrlDecoder(server.url(), Plain());
  ASSERT_NE(decoder, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const nettest::Drained d = Drain(*decoder, 15.0);
  EXPECT_TRUE(d.ended);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
  EXPECT_NEAR(static_cast<double>(d.frames), 2.0 * 44100, 5000);
}

// A paused player reads nothing for a while; neither the stall nor the
// starving rule may take its stream away.
TEST(UrlStream, PausedPlayerKeepsItsStream) {
  LoopbackServer server(
      Station("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n", nettest::Mp3Sine()));
  auto decoder = OpenUrlDecoder(server.url(), Plain());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained before = Drain(*decoder, 0.05);
  std::this_thread::sleep_for(5s);
  const nettest::Drained after = Drain(*decoder, 10.0);
  EXPECT_TRUE(after.ended);
  EXPECT_NEAR(static_cast<double>(before.frames + after.frames), kMp3Frames, 4000);
}

// Freeing happens on the caller's thread (the window's): it must not wait for
// the network to say something.
TEST(UrlStream, FreeingAStreamOnASilentLineIsPrompt) {
  LoopbackServer server([](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" + nettest::Mp3Sine().substr(0, 8000));
    c.waitForClose();
  });
  for (int delayMs : {50, 400, 750}) {
    auto decoder = OpenUrlDecoder(server.url(), Plain());
    ASSERT_NE(decoder, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const auto start = std::chrono::steady_clock::now();
    decoder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);  // not the next second of a poll
  }
}

TEST(UrlStream, FullQueuesHoldTheServerBack) {
  std::atomic<std::size_t> sent{0};
  LoopbackServer server([&](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
    const std::string& mp3 = nettest::Mp3Sine();
    for (int loop = 0; loop < 200 && c.send(mp3); ++loop) sent += mp3.size();
  });
  auto decoder = OpenUrlDecoder(server.url(), Plain());
  ASSERT_NE(decoder, nullptr);
  std::this_thread::sleep_for(1s);  // nobody reads: everything in between fills up
  const std::size_t held = sent;
  // 200 loops are 50 MB; what was taken in is bounded by the queues and the
  // kernel's socket buffers.
  EXPECT_LT(held, 16u * 1024 * 1024);
  const nettest::Drained d = Drain(*decoder, 0.5);
  EXPECT_GT(d.frames, 0u);
  EXPECT_FALSE(d.ended);
}

}  // namespace
}  // namespace tonaro::audiolib
