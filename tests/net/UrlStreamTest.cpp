// Whole streams through OpenUrlDecoder, from small servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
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

// What a station sends once asked: its header lines, then `body` in pieces.
void Answer(Connection& c, const std::string& head, const std::string& body,
            std::size_t piece = 65536, std::chrono::milliseconds gap = 0ms) {
  if (!c.send(head)) return;
  for (std::size_t pos = 0; pos < body.size(); pos += piece) {
    if (!c.send(body.substr(pos, piece))) return;
    if (gap > 0ms && !c.pause(gap)) return;
  }
}

LoopbackServer::Handler Station(std::string head, std::string body, std::size_t piece = 65536,
                                std::chrono::milliseconds gap = 0ms) {
  return [head = std::move(head), body = std::move(body), piece, gap](Connection& c) {
    if (c.readRequest().empty()) return;
    Answer(c, head, body, piece, gap);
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

// A station that plays one codec from its open to its end and names its songs,
// in ICY metadata or in the stream's own comments. The open waits for the
// first block, so that a stream opened only for its tags (a title probe) has
// the first song. A second song named in ICY metadata comes far enough in that
// it cannot be read before the open returns: the queues between server and
// decoder are bounded.
struct StationCase {
  const char* name;
  const char* head;
  const std::string& (*audio)();
  std::size_t metaInt = 0;        // with ICY metadata: its interval, and
  std::size_t lastSongBlock = 0;  // the block that names the last song (the first names the first)
  std::size_t piece = 65536;      // the body is sent in pieces of this size, `gap` apart
  std::chrono::milliseconds gap = 0ms;
  const char* path;
  int rate = 0, channels = 0;  // on open; 0: not checked (a chained stream changes them)
  const char* firstSong;
  const char* lastSong;
  double frames, framesSlack;  // no slack: sample for sample
  float peakAbove = 0.0f, peakBelow = 2.0f;
  // What only this codec's station shows: its headers, bit rate, formats.
  void (*more)(const Decoder&, const nettest::Drained&) = nullptr;
};

void PrintTo(const StationCase& c, std::ostream* os) { *os << c.name; }

// FLAC in Ogg and native FLAC carry the same song, decoded sample for sample.
constexpr StationCase FlacStation(const char* name, const char* head, const std::string& (*audio)(),
                                  const char* path) {
  return {.name = name,
          .head = head,
          .audio = audio,
          .piece = 4096,
          .gap = 1ms,
          .path = path,
          .rate = 44100,
          .channels = 2,
          .firstSong = "StreamTitle='Flac Artist - Flac Song';",
          .lastSong = "StreamTitle='Flac Artist - Flac Song';",
          .frames = 2.0 * 44100,
          .framesSlack = 0,
          .peakAbove = 0.49f,
          .peakBelow = 0.51f};
}

const StationCase kStations[] = {
    {.name = "IcyMpegWithHeadersAndTitleChanges",
     .head = "ICY 200 OK\r\nicy-name:Test Station\r\nicy-url:http://example.test\r\n"
             "icy-br:128\r\nContent-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n",
     .audio = nettest::Mp3Sine,
     .metaInt = 16000,
     .lastSongBlock = 13,
     .piece = std::string::npos,  // all at once
     .path = "/live",
     .rate = 44100,
     .channels = 2,
     .firstSong = "StreamTitle='Alpha';StreamUrl='';",
     .lastSong = "StreamTitle='Beta';StreamUrl='http://x';",
     // Every frame decodes: the metadata never reaches the decoder as audio.
     .frames = kMp3Frames,
     .framesSlack = 4000,
     .peakAbove = 0.3f,
     .more =
         [](const Decoder& decoder, const nettest::Drained&) {
           EXPECT_EQ(decoder.bitRateKbps(), 128u);
           EXPECT_EQ(decoder.lengthFrames(), -1);
           EXPECT_EQ(decoder.tags(4),
                     "ICY 200 OK\0icy-name:Test Station\0icy-url:http://example.test\0icy-br:128\0"
                     "Content-Type: audio/mpeg\0icy-metaint:16000\0\0"s);
         }},
    // Without ICY metadata the songs come from each link's comments.
    {.name = "ChainedOggChangesFormatAndSong",
     .head = "HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n",
     .audio = nettest::ChainedOgg,
     .path = "/chain.ogg",
     .firstSong = "StreamTitle='Artist A - First Song';",
     .lastSong = "StreamTitle='Second's Song';",
     .frames = 2 * 44100 + 2 * 22050,
     .framesSlack = 2000,
     .peakAbove = 0.3f,
     .more =
         [](const Decoder&, const nettest::Drained& d) {
           ASSERT_EQ(d.formats.size(), 2u);
           EXPECT_EQ(d.formats[0].rate, 44100);
           EXPECT_EQ(d.formats[0].channels, 2);
           EXPECT_EQ(d.formats[1].rate, 22050);
           EXPECT_EQ(d.formats[1].channels, 1);
         }},
    {.name = "IcyOpus",
     .head =
         "ICY 200 OK\r\nicy-name:Opus FM\r\nContent-Type: audio/ogg\r\nicy-metaint:4000\r\n\r\n",
     .audio = nettest::OpusSine,
     .metaInt = 4000,
     .lastSongBlock = 8,
     .piece = 8000,
     .gap = 5ms,
     .path = "/opus",
     .rate = 48000,
     .channels = 2,
     .firstSong = "StreamTitle='Opus Alpha';",
     .lastSong = "StreamTitle='Opus Beta';",
     .frames = 4.0 * 48000,
     .framesSlack = 2000,
     .peakAbove = 0.3f},
    {.name = "ChainedOpusNamesEachSongFromItsComments",
     .head = "HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n",
     .audio = nettest::ChainedOpus,
     .path = "/chain.opus",
     .firstSong = "StreamTitle='Artist O - Opus One';",
     .lastSong = "StreamTitle='Opus Two';",
     .frames = 4.0 * 48000,
     .framesSlack = 2000,
     .more =
         [](const Decoder&, const nettest::Drained& d) {
           ASSERT_FALSE(d.formats.empty());
           EXPECT_EQ(d.formats.front().channels, 2);
           EXPECT_EQ(d.formats.back().rate, 48000);
           EXPECT_EQ(d.formats.back().channels, 1);
         }},
    FlacStation("OggFlacSampleForSample",
                "HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n", nettest::OggFlacSine,
                "/flac.oga"),
    // An AAC station as SHOUTcast serves one: ICY answer, "aacp", titles in
    // band; the stream is read from its first ADTS frame to its last. Sent at
    // about 200 KB/s, so that the second title comes well after the first
    // sound, libavcodec's first loading included.
    {.name = "IcyAac",
     .head =
         "ICY 200 OK\r\nicy-name:AAC FM\r\nContent-Type: audio/aacp\r\nicy-metaint:4000\r\n\r\n",
     .audio = nettest::AacSine,
     .metaInt = 4000,
     .lastSongBlock = 12,
     .piece = 2000,
     .gap = 10ms,
     .path = "/aac",
     .rate = 44100,
     .channels = 2,
     .firstSong = "StreamTitle='AAC Alpha';",
     .lastSong = "StreamTitle='AAC Beta';",
     // The sine, the encoder's priming frame and the padding of its last.
     .frames = nettest::kAacSeconds * 44100 + 1024,
     .framesSlack = 1100,
     .peakAbove = 0.45f,
     .peakBelow = 0.55f,
     .more = [](const Decoder& decoder,
                const nettest::Drained&) { EXPECT_NEAR(decoder.bitRateKbps(), 128.0, 16.0); }},
    FlacStation("NativeFlacSampleForSample", "HTTP/1.0 200 OK\r\nContent-Type: audio/flac\r\n\r\n",
                nettest::FlacSine, "/live.flac"),
};

class UrlStation : public ::testing::TestWithParam<StationCase> {};

TEST_P(UrlStation, PlaysToItsEndWithItsSongs) {
  const StationCase& c = GetParam();
  std::mutex mutex;
  std::string request;
  const std::string body =
      c.metaInt == 0
          ? c.audio()
          : nettest::WithIcyMetadata(c.audio(), c.metaInt, [&](std::size_t i) -> std::string {
              if (i == 0) return c.firstSong;
              if (i == c.lastSongBlock) return c.lastSong;
              return "";
            });
  LoopbackServer server([&](Connection& from) {
    std::string r = from.readRequest();
    {
      std::lock_guard lock(mutex);
      request = r;
    }
    Answer(from, c.head, body, std::min(c.piece, body.size()), c.gap);
  });
  auto decoder = OpenUrlDecoder(server.url(c.path), WithMetadata());
  ASSERT_NE(decoder, nullptr);
  {
    std::lock_guard lock(mutex);
    EXPECT_NE(request.find("\r\nIcy-MetaData: 1\r\n"), std::string::npos) << request;
  }
  if (c.rate != 0) {
    EXPECT_EQ(decoder->format().rate, c.rate);
    EXPECT_EQ(decoder->format().channels, c.channels);
  }
  EXPECT_EQ(decoder->tags(5), c.firstSong);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(decoder->tags(5), c.lastSong);
  EXPECT_NEAR(static_cast<double>(d.frames), c.frames, c.framesSlack);
  EXPECT_GT(d.peak, c.peakAbove);
  EXPECT_LT(d.peak, c.peakBelow);
  if (c.more != nullptr) c.more(*decoder, d);
}

INSTANTIATE_TEST_SUITE_P(Codecs, UrlStation, ::testing::ValuesIn(kStations),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A codec's sine as the fixtures make it, and the frames it decodes to.
struct Codec {
  const std::string& (*audio)();
  double frames;
};

constexpr Codec kMpeg{&nettest::Mp3Sine, nettest::kMp3Seconds * 44100};
constexpr Codec kVorbis{&nettest::OggSine, 4.0 * 44100};
constexpr Codec kOpus{&nettest::OpusSine, 4.0 * 48000};
constexpr Codec kOggFlac{&nettest::OggFlacSine, 2.0 * 44100};
constexpr Codec kAac{&nettest::AacSine, nettest::kAacSeconds * 44100};
constexpr Codec kNativeFlac{&nettest::FlacSine, 2.0 * 44100};

struct SniffCase {
  const char* name;
  const char* contentType;  // header line, or "" for none
  Codec codec;
};

void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }

class UrlSniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(UrlSniff, CodecComesFromTheBytesWhenTheTypeSaysNothing) {
  const SniffCase& c = GetParam();
  const std::string& audio = c.codec.audio();
  LoopbackServer server(Station("HTTP/1.0 200 OK\r\n"s + c.contentType + "\r\n", audio));
  auto decoder = OpenUrlDecoder(server.url("/stream"), Plain());
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_NEAR(static_cast<double>(d.frames), c.codec.frames, 4000);
}

INSTANTIATE_TEST_SUITE_P(
    Types, UrlSniff,
    ::testing::Values(SniffCase{"NoTypeMpeg", "", kMpeg}, SniffCase{"NoTypeOgg", "", kVorbis},
                      SniffCase{"NoTypeOpus", "", kOpus},
                      SniffCase{"OctetMpeg", "Content-Type: application/octet-stream\r\n", kMpeg},
                      SniffCase{"OctetOgg", "Content-Type: application/octet-stream\r\n", kVorbis},
                      SniffCase{"OctetOpus", "Content-Type: application/octet-stream\r\n", kOpus},
                      SniffCase{"OggTypeOpus", "Content-Type: audio/ogg\r\n", kOpus},
                      SniffCase{"OpusType", "Content-Type: audio/opus\r\n", kOpus},
                      SniffCase{"NoTypeOggFlac", "", kOggFlac},
                      SniffCase{"OggTypeFlac", "Content-Type: audio/ogg\r\n", kOggFlac},
                      SniffCase{"NoTypeAac", "", kAac},
                      SniffCase{"OctetAac", "Content-Type: application/octet-stream\r\n", kAac},
                      SniffCase{"AacType", "Content-Type: audio/aac\r\n", kAac},
                      SniffCase{"XAacType", "Content-Type: audio/x-aac\r\n", kAac},
                      SniffCase{"NoTypeNativeFlac", "", kNativeFlac},
                      SniffCase{"FlacTypeNativeFlac", "Content-Type: audio/flac\r\n", kNativeFlac},
                      SniffCase{"FlacTypeOggFlac", "Content-Type: audio/x-flac\r\n", kOggFlac}),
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
