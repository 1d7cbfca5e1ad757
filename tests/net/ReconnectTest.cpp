// Live streams that drop and come back, or do not: loopback stations that
// close mid-stream and answer the next connection as the test scripts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/lib/net/OpenUrl.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"

namespace tonaro::audiolib {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using nettest::Connection;
using nettest::LoopbackServer;
using Answer = std::function<void(Connection&)>;

constexpr double kMpegBytesPerFrame = 16000.0 / 44100;  // 128 kbit/s at 44100 Hz

// A station whose n-th connection gets answers[n]; later ones are refused.
class ScriptedStation {
 public:
  explicit ScriptedStation(std::vector<Answer> answers)
      : answers_(std::move(answers)), server_([this](Connection& c) {
          const std::size_t n = next_++;
          if (n < answers_.size()) {
            answers_[n](c);
          } else {
            c.readRequest();  // and hang up without a word
          }
        }) {}
  std::string url() const { return server_.url("/live"); }
  int connections() const { return server_.connections(); }

 private:
  std::vector<Answer> answers_;
  std::atomic<std::size_t> next_{0};
  LoopbackServer server_;
};

Answer Send(std::string head, std::string body) {
  return [head = std::move(head), body = std::move(body)](Connection& c) {
    if (c.readRequest().empty()) return;
    if (c.send(head)) c.send(body);
  };
}

Answer Refuse() {
  return [](Connection& c) { c.readRequest(); };
}

// Holds its answer back until the test opens it.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  Answer hold(Answer answer) {
    return [this, answer = std::move(answer)](Connection& c) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [this] { return open_; });
      }
      answer(c);
    };
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

UrlOptions QuickRetries(bool metadata) {
  UrlOptions o;
  o.wantMetadata = metadata;
  o.reconnectWaits = {20ms, 40ms, 80ms};
  return o;
}

// What a listener hears: the decoder read as a device would, audio as fast
// as it comes; a stretch with nothing to read after audio counts as silence
// at the pace it would play.
struct Heard {
  std::vector<std::size_t> runs;  // frames of audio between stretches of silence
  std::size_t silentFrames = 0;
  bool ended = false;
  std::vector<SourceFormat> formats;  // each change of format, in order
  std::size_t audioFrames() const {
    std::size_t sum = 0;
    for (std::size_t run : runs) sum += run;
    return sum;
  }
};

// `realTime`: audio is taken at the pace it plays too, as a device takes it.
Heard Listen(Decoder& decoder, double timeoutSeconds,
             const std::function<void()>& onFirstSilence = nullptr, bool realTime = false) {
  Heard h;
  std::vector<float> buffer;
  bool inSilence = true;
  bool sawSilence = false;
  bool emptyRun = false;  // the reads in a row that found nothing
  std::chrono::steady_clock::time_point emptyFrom;
  std::chrono::steady_clock::time_point lastEmpty;
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < until) {
    const SourceFormat format = decoder.format();
    if (h.formats.empty() || h.formats.back().rate != format.rate ||
        h.formats.back().channels != format.channels) {
      h.formats.push_back(format);
    }
    constexpr std::size_t kFrames = 1024;
    const std::size_t channels = static_cast<std::size_t>(std::max(format.channels, 1));
    buffer.assign(kFrames * channels, 1.0f);
    const ReadResult r = decoder.read(buffer.data(), kFrames);
    if (r.ended) {
      h.ended = true;
      break;
    }
    if (r.frames == 0) {
      // Nothing to give. After audio, a stretch of this is the gap the
      // listener hears as silence (the stream's clock stands meanwhile).
      const auto now = std::chrono::steady_clock::now();
      if (!h.runs.empty()) {
        if (!emptyRun) {
          emptyRun = true;
          emptyFrom = lastEmpty = now;
        } else if (!inSilence && now - emptyFrom >= 250ms) {
          inSilence = true;
          if (!sawSilence && onFirstSilence) onFirstSilence();
          sawSilence = true;
        }
        if (inSilence) {
          h.silentFrames += static_cast<std::size_t>(
              std::chrono::duration<double>(now - lastEmpty).count() * 44100);
        }
        lastEmpty = now;
      }
      std::this_thread::sleep_for(2ms);
      continue;
    }
    emptyRun = false;
    const bool silent = std::all_of(
        buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.frames * channels),
        [](float s) { return s == 0.0f; });
    if (silent) {
      h.silentFrames += r.frames;
      inSilence = true;
      if (!sawSilence && onFirstSilence) onFirstSilence();
      sawSilence = true;
      std::this_thread::sleep_for(std::chrono::microseconds(r.frames * 1'000'000 / 44100));
      continue;
    }
    if (inSilence) h.runs.push_back(0);
    inSilence = false;
    h.runs.back() += r.frames;
    if (realTime)
      std::this_thread::sleep_for(std::chrono::microseconds(r.frames * 1'000'000 / 44100));
  }
  return h;
}

const std::string kIcyHead16000 =
    "ICY 200 OK\r\nicy-name:Drop Radio\r\nContent-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n";

// A station that drops in the middle of its stream and, once the listener
// hears silence, answers the next connection with a stream of its own: cut in
// the middle of a frame or page, with other headers (another metadata
// interval, another format). Both stretches play with silence between them;
// while the station is away the stream keeps its headers and title, then both
// come from the new connection. The later connections are refused.
struct DropScript {
  std::string firstHead, first;                   // what the first connection sends before it drops
  std::string secondHead, second;                 // what the connection after the drop sends
  const char* firstSong = nullptr;                // from ICY metadata on open; nullptr: not checked
  double firstFromFrames = 0, firstToFrames = 0;  // the first stretch's frames lie between these
  double secondFrames = 0, secondSlack = 0;
  const char* lastSong = nullptr;
  std::vector<std::string> headersWhileAway = {};  // header lines kept, each with its '\0'
  std::vector<std::string> headersAfter = {};
  int lastRate = 0, lastChannels = 0;  // the format at the end; 0: not checked
};

struct DropCase {
  const char* name;
  DropScript (*script)();
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Both stretches within `slack` frames of what their bytes make.
DropScript NearFrames(DropScript s, double firstFrames, double secondFrames, double slack) {
  s.firstFromFrames = firstFrames - slack;
  s.firstToFrames = firstFrames + slack;
  s.secondFrames = secondFrames;
  s.secondSlack = slack;
  return s;
}

// A 4 s Ogg sine at `rate` cut three fifths in, in the middle of a page, then
// a chained stream: more than a second of the first is heard, not all of it.
DropScript CutOggBackChained(const std::string& head, const std::string& sine,
                             const std::string& chained, double rate) {
  return {.firstHead = head,
          .first = sine.substr(0, sine.size() * 3 / 5),
          .secondHead = head,
          .second = chained,
          .firstFromFrames = rate,
          .firstToFrames = 4 * rate};
}

const DropCase kDrops[] = {
    // The first connection ends in the middle of an audio run; the second
    // counts its metadata from its own first byte, at another interval, and
    // starts in the middle of an MPEG frame. Every frame of both connections
    // decodes (the cut last frame of the first and the cut first one of the
    // second aside): no metadata byte was taken for audio, no audio byte for
    // metadata.
    {"MpegWithItsMetadataInStep",
     [] {
       const std::string& mp3 = nettest::Mp3Sine();
       constexpr std::size_t kFirstAudio = 49972;  // three runs and part of a fourth
       constexpr std::size_t kSecondAudio = 80000;
       DropScript s{
           .firstHead = kIcyHead16000,
           .first = nettest::WithIcyMetadata(
               mp3.substr(0, kFirstAudio), 16000,
               [](std::size_t i) { return i == 0 ? "StreamTitle='Alpha';"s : ""s; }),
           .secondHead =
               "ICY 200 OK\r\nicy-name:Drop Radio\r\nContent-Type: audio/mpeg\r\n"
               "icy-metaint:12000\r\n\r\n",
           .second = nettest::WithIcyMetadata(
               mp3.substr(100001, kSecondAudio), 12000,
               [](std::size_t i) { return i == 0 ? "StreamTitle='Beta';"s : ""s; }),
           .firstSong = "StreamTitle='Alpha';",
           .lastSong = "StreamTitle='Beta';",
           .headersWhileAway = {"icy-name:Drop Radio\0"s, "icy-metaint:16000\0"s},
           .headersAfter = {"icy-metaint:12000\0"s},
       };
       return NearFrames(std::move(s), kFirstAudio / kMpegBytesPerFrame,
                         kSecondAudio / kMpegBytesPerFrame, 4000);
     }},
    // An Ogg stream cut in the middle of a page comes back as a new stream
    // with its own headers (here a chained one that changes format and song).
    {"OggWithNewHeaders",
     [] {
       DropScript s = CutOggBackChained("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n",
                                        nettest::OggSine(), nettest::ChainedOgg(), 44100);
       s.secondFrames = 2 * 44100 + 2 * 22050;
       s.secondSlack = 2000;
       s.lastSong = "StreamTitle='Second's Song';";
       s.lastRate = 22050;
       s.lastChannels = 1;
       return s;
     }},
    // The same for Ogg Opus: cut mid-page, back as a chained stream whose
    // songs the comments name.
    {"OpusNamingItsSong",
     [] {
       DropScript s = CutOggBackChained("HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\n\r\n",
                                        nettest::OpusSine(), nettest::ChainedOpus(), 48000);
       s.secondFrames = 4 * 48000;
       s.secondSlack = 2000;
       s.lastSong = "StreamTitle='Opus Two';";
       s.lastChannels = 1;
       return s;
     }},
    // An AAC station cut in the middle of a frame comes back joined in the
    // middle of another, with its metadata counted afresh.
    {"AacWithItsTitle",
     [] {
       const std::string& aac = nettest::AacSine();
       const std::size_t firstAudio = aac.size() * 3 / 5 + 101;
       const std::size_t secondFrom = aac.size() / 4 + 57;
       const std::size_t secondAudio = aac.size() - secondFrom;
       const double framesPerByte =
           (nettest::kAacSeconds * 44100 + 2048) / static_cast<double>(aac.size());
       DropScript s{
           .firstHead = "ICY 200 OK\r\nContent-Type: audio/aacp\r\nicy-metaint:8000\r\n\r\n",
           .first = nettest::WithIcyMetadata(
               aac.substr(0, firstAudio), 8000,
               [](std::size_t i) { return i == 0 ? "StreamTitle='AAC Alpha';"s : ""s; }),
           .secondHead = "ICY 200 OK\r\nContent-Type: audio/aacp\r\nicy-metaint:6000\r\n\r\n",
           .second = nettest::WithIcyMetadata(
               aac.substr(secondFrom), 6000,
               [](std::size_t i) { return i == 0 ? "StreamTitle='AAC Beta';"s : ""s; }),
           .firstSong = "StreamTitle='AAC Alpha';",
           .lastSong = "StreamTitle='AAC Beta';",
           .headersWhileAway = {"icy-metaint:8000\0"s},
           .headersAfter = {"icy-metaint:6000\0"s},
       };
       return NearFrames(std::move(s), firstAudio * framesPerByte, secondAudio * framesPerByte,
                         3000);
     }},
};

class StationThatDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(StationThatDrops, ComesBackWithItsOwnHeadersAndSong) {
  const DropScript s = GetParam().script();
  auto expectHeaders = [](const Decoder& decoder, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    const std::optional<std::string> headers = decoder.tags(4);
    ASSERT_TRUE(headers.has_value());
    for (const std::string& line : lines) {
      EXPECT_NE(headers->find(line), std::string::npos) << line;
    }
  };
  Gate gate;
  ScriptedStation station({Send(s.firstHead, s.first), gate.hold(Send(s.secondHead, s.second))});
  auto decoder = OpenUrlDecoder(station.url(), QuickRetries(true));
  ASSERT_NE(decoder, nullptr);
  if (s.firstSong != nullptr) {
    ASSERT_EQ(decoder->tags(5), s.firstSong);
  }

  bool checkedGap = false;
  const Heard heard = Listen(*decoder, 20.0, [&] {
    checkedGap = true;
    if (s.firstSong != nullptr) {
      EXPECT_EQ(decoder->tags(5), s.firstSong);
    }
    expectHeaders(*decoder, s.headersWhileAway);
    gate.open();
  });
  gate.open();
  EXPECT_TRUE(checkedGap);
  EXPECT_TRUE(heard.ended);
  ASSERT_EQ(heard.runs.size(), 2u);
  EXPECT_GT(static_cast<double>(heard.runs[0]), s.firstFromFrames);
  EXPECT_LT(static_cast<double>(heard.runs[0]), s.firstToFrames);
  EXPECT_NEAR(static_cast<double>(heard.runs[1]), s.secondFrames, s.secondSlack);
  EXPECT_GT(heard.silentFrames, 0u);
  EXPECT_EQ(decoder->tags(5), s.lastSong);
  expectHeaders(*decoder, s.headersAfter);
  ASSERT_FALSE(heard.formats.empty());
  if (s.lastRate != 0) {
    EXPECT_EQ(heard.formats.back().rate, s.lastRate);
  }
  if (s.lastChannels != 0) {
    EXPECT_EQ(heard.formats.back().channels, s.lastChannels);
  }
  EXPECT_EQ(station.connections(), 2 + 3);
}

INSTANTIATE_TEST_SUITE_P(Codecs, StationThatDrops, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

// After a drop the new connection's audio is decoded only once what was
// buffered from the old one has played. Its bytes flowing, the first-audio
// deadline must not take it away meanwhile (here 1 s; the player still has
// 3 s of the old connection to play).
TEST(Reconnect, NewConnectionWaitsBehindTheOldBufferWithoutLosingIt) {
  const std::string& mp3 = nettest::Mp3Sine();
  const std::string head = "ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
  constexpr std::size_t kSecond = 16000;
  ScriptedStation station(
      {Send(head, mp3.substr(0, 3 * kSecond)), [&](Connection& c) {
         // 2 s at the pace a station sends them.
         if (c.readRequest().empty() || !c.send(head)) return;
         for (std::size_t i = 0; i < 20; ++i) {
           if (!c.send(mp3.substr(5 * kSecond + i * kSecond / 10, kSecond / 10)) ||
               !c.pause(100ms)) {
             return;
           }
         }
       }});
  UrlOptions options = QuickRetries(false);
  options.firstAudioTimeout = 1000ms;
  auto decoder = OpenUrlDecoder(station.url(), options);
  ASSERT_NE(decoder, nullptr);
  const Heard heard = Listen(*decoder, 20.0, nullptr, true);
  EXPECT_TRUE(heard.ended);
  EXPECT_EQ(station.connections(), 2 + 3);
  EXPECT_NEAR(static_cast<double>(heard.audioFrames()), 5 * kSecond / kMpegBytesPerFrame,
              2 * 4000.0);
}

// Scripts of what the station does after the first drop. Each connection
// that gives audio gives 2 s, cut out of the middle of a file (up to a few
// frames at each cut do not decode); the tries start over only after audio.
struct ScriptCase {
  const char* name;
  const char* script;  // A: audio, R: refused, N: 404, J: an answer without audio
  int connections;     // including the three failed tries at the end
};

class ReconnectScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ReconnectScript, TriesAndAudioAsScripted) {
  const ScriptCase& c = GetParam();
  const std::string& mp3 = nettest::Mp3Sine();
  constexpr std::size_t kPiece = 32000;  // 2 s
  std::vector<Answer> answers;
  std::size_t pieces = 0;
  for (const char* s = c.script; *s != '\0'; ++s) {
    switch (*s) {
      case 'A':
        answers.push_back(Send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n",
                               mp3.substr(pieces++ * kPiece, kPiece)));
        break;
      case 'N':
        answers.push_back(
            Send("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n", "<html></html>"));
        break;
      case 'J':
        answers.push_back(
            Send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n", std::string(3000, '\x55')));
        break;
      default:
        answers.push_back(Refuse());
    }
  }
  ScriptedStation station(std::move(answers));
  auto decoder = OpenUrlDecoder(station.url(), QuickRetries(false));
  ASSERT_NE(decoder, nullptr);
  const Heard heard = Listen(*decoder, 20.0);
  EXPECT_TRUE(heard.ended);
  EXPECT_EQ(station.connections(), c.connections);
  EXPECT_NEAR(static_cast<double>(heard.audioFrames()), pieces * kPiece / kMpegBytesPerFrame,
              pieces * 4000.0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ReconnectScript,
                         ::testing::Values(ScriptCase{"BackAfterARefusal", "ARA", 3 + 3},
                                           ScriptCase{"TriesStartOverOnceBack", "ARRARRA", 7 + 3},
                                           ScriptCase{"NotFoundIsAFailedTry", "ANNA", 4 + 3},
                                           ScriptCase{"AnswerWithoutAudioIsNoReturn", "AJJJ", 4},
                                           ScriptCase{"NeverBack", "A", 1 + 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the real waits (0.5, 1 and 2 s) a station that is gone ends the
// stream after about 3.5 s of silence, not at once and not never.
TEST(Reconnect, StationThatDoesNotComeBackEndsAfterThreeTries) {
  ScriptedStation station({Send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n",
                                nettest::Mp3Sine().substr(0, 16000))});
  UrlOptions options;
  ASSERT_EQ(options.reconnectWaits.size(), 3u);
  auto decoder = OpenUrlDecoder(station.url(), options);
  ASSERT_NE(decoder, nullptr);
  std::chrono::steady_clock::time_point silenceFrom;
  const Heard heard =
      Listen(*decoder, 20.0, [&] { silenceFrom = std::chrono::steady_clock::now(); });
  const auto gap = std::chrono::steady_clock::now() - silenceFrom;
  EXPECT_TRUE(heard.ended);
  EXPECT_EQ(station.connections(), 4);
  EXPECT_GE(gap, 2500ms);  // the waits add up to 3.5 s; slack for a loaded machine
  EXPECT_LE(gap, 10s);
  EXPECT_GT(heard.silentFrames, 44100u);  // the gap played as silence
}

// A station that hangs (its connection stays open and brings nothing, and
// called again it accepts and never answers) is not waited for beyond the
// silence limit, whatever try is under way: each try alone could take 5 s.
TEST(Reconnect, HungStationEndsAtTheSilenceLimitTriesIncluded) {
  ScriptedStation station({[](Connection& c) {
                             if (c.readRequest().empty()) return;
                             c.send("ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n" +
                                    nettest::Mp3Sine().substr(0, 16000));
                             c.waitForClose();
                           },
                           [](Connection& c) {
                             c.readRequest();
                             c.waitForClose();
                           },
                           [](Connection& c) {
                             c.readRequest();
                             c.waitForClose();
                           }});
  UrlOptions options;
  options.reconnectWaits = {100ms, 200ms};
  options.silenceLimit = 2000ms;
  auto decoder = OpenUrlDecoder(station.url(), options);
  ASSERT_NE(decoder, nullptr);
  std::chrono::steady_clock::time_point silenceFrom;
  const Heard heard = Listen(
      *decoder, 20.0, [&] { silenceFrom = std::chrono::steady_clock::now(); }, true);
  const auto gap = std::chrono::steady_clock::now() - silenceFrom;
  EXPECT_TRUE(heard.ended);
  EXPECT_GE(gap, 1500ms);  // the limit, less the 250 ms before Listen counts silence
  EXPECT_LE(gap, 3500ms);
  EXPECT_NEAR(static_cast<double>(heard.audioFrames()), 44100, 4000);
}

// A file served with its length is over when it ends: no second connection.
struct FileCase {
  const char* name;
  std::size_t sent;  // bytes of the file sent before the server closes; 0: all
};

class FileWithLength : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileWithLength, IsNotConnectedAgain) {
  const std::string& mp3 = nettest::Mp3Sine();
  ScriptedStation station({Send("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " +
                                    std::to_string(mp3.size()) + "\r\n\r\n",
                                GetParam().sent == 0 ? mp3 : mp3.substr(0, GetParam().sent))});
  auto decoder = OpenUrlDecoder(station.url(), QuickRetries(false));
  ASSERT_NE(decoder, nullptr);
  const Heard heard = Listen(*decoder, 10.0);
  EXPECT_TRUE(heard.ended);
  EXPECT_EQ(heard.silentFrames, 0u);
  EXPECT_EQ(station.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, FileWithLength,
                         ::testing::Values(FileCase{"Whole", 0}, FileCase{"CutShort", 100000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonaro::audiolib
