// Dead, slow and hostile servers: every one of them must end in a failed open
// within its deadline (connect 5 s, first audio 5 s after connecting).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "audio/lib/net/OpenUrl.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"

namespace tonaro::audiolib {
namespace {

using namespace std::chrono_literals;
using nettest::Connection;
using nettest::LoopbackServer;

// Each case pairs a server handler with the path to open and a window the failed open must land
// in. Stalling servers get 4 to 7 s, so the failure has to come from a timeout. Servers that
// answer wrongly at once get 0 to 2 or 3 s.
struct BadCase {
  const char* name;
  LoopbackServer::Handler server;
  std::string path;
  double maxSeconds;  // the failure must come by then
  double minSeconds;  // ... and not before (a deadline, not an accident)
};

// Answers `head` and then keeps the line open without another byte.
// (Texts are made when the server runs: the fixtures are made lazily.)
LoopbackServer::Handler SaysThenStalls(std::function<std::string()> head) {
  // The head is built inside the handler, when a connection arrives, not when the case list is
  // built.
  return [head = std::move(head)](Connection& c) {
    // An empty request ends the handler without sending anything.
    if (c.readRequest().empty()) return;
    c.send(head());
    // Holding the connection open means the client sees neither data nor an end of stream, so only
    // its own deadline can stop it.
    c.waitForClose();
  };
}

// Unlike SaysThenStalls, this sends the whole response once and returns without waiting for the
// client to close.
LoopbackServer::Handler Answers(std::function<std::string()> response) {
  return [response = std::move(response)](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send(response());
  };
}

// Counts requests seen by the RedirectLoop handler. It is never reset, so the check against 11
// holds only if that case runs once in the process.
std::atomic<int> gRedirectRequests{0};

std::vector<BadCase> Cases() {
  const std::string okHead = "ICY 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
  // Cases() builds a fresh list on every call, in the test and in the name generator. The
  // parameters are indices into it, so the order must stay the same between calls.
  return {
      {"Silent", [](Connection& c) { c.waitForClose(); }, "/", 7.0, 4.0},
      {"StallMidHeaders",
       SaysThenStalls([] { return "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n"; }), "/", 7.0,
       4.0},
      {"StallAfterAFewBytes",
       SaysThenStalls([okHead] { return okHead + nettest::Mp3Sine().substr(0, 300); }), "/", 7.0,
       4.0},
      {"TrickleOfOneByteASecond",
       [](Connection& c) {
         // At one byte per second, the 45-byte head alone takes about 45 s, well past the 7 s
         // limit. The loop stops as soon as send or pause reports failure.
         if (c.readRequest().empty()) return;
         const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
         for (char ch : head + nettest::Mp3Sine()) {
           if (!c.send(std::string(1, ch)) || !c.pause(1s)) return;
         }
       },
       "/", 7.0, 4.0},
      {"RedirectLoop",
       [](Connection& c) {
         // Every request on the connection gets another 302 to /again, so the redirects never end.
         // The counter records each request.
         while (!c.readRequest().empty()) {
           ++gRedirectRequests;
           if (!c.send("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"))
             return;
         }
       },
       "/", 2.0, 0.0},
      {"RedirectToFile", Answers([] {
         // A redirect from HTTP to a file: URL must end in a failed open, not a local read.
         return std::string(
             "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
       }),
       "/", 2.0, 0.0},
      {"HugeHeaderLine",
       [](Connection& c) {
         if (c.readRequest().empty()) return;
         // The header line is never finished before 8 × 1,048,576 = 8,388,608 bytes of 'j'. The
         // open must fail within 3 s rather than take it all in.
         c.send("HTTP/1.0 200 OK\r\nX-Junk: ");
         const std::string megabyte(1024 * 1024, 'j');
         for (int i = 0; i < 8; ++i) {
           if (!c.send(megabyte)) return;
         }
         c.send("\r\n\r\n");
       },
       "/", 3.0, 0.0},
      {"ManyHeaderLines",
       [](Connection& c) {
         if (c.readRequest().empty()) return;
         c.send("ICY 200 OK\r\n");
         // About 508,890 bytes of header lines with no closing blank line: 21 fixed bytes per line
         // plus 88,890 digits in all.
         for (int i = 0; i < 20000; ++i) {
           if (!c.send("X-Line-" + std::to_string(i) + ": some value\r\n")) return;
         }
       },
       "/", 3.0, 0.0},
      {"WebPage", Answers([] {
         // A text/html answer with a 200 status must still fail.
         return std::string(
             "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>Radio</body></html>");
       }),
       "/", 2.0, 0.0},
      {"WebPageAsMpeg", Answers([] {
         // The type claims MPEG but the body is HTML, so the body alone has to cause the failure.
         return std::string(
             "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n<html><body>x</body></html>");
       }),
       "/", 2.0, 0.0},
      {"NotFound", Answers([] {
         // The body is valid MP3, so only the 404 status can cause the failure.
         return "HTTP/1.0 404 Not Found\r\nContent-Type: audio/mpeg\r\n\r\n" + nettest::Mp3Sine();
       }),
       "/", 2.0, 0.0},
      {"IcyNotFound",
       Answers([] { return "ICY 404 Resource Not Found\r\n\r\n" + nettest::Mp3Sine(); }), "/", 2.0,
       0.0},
      // No ADTS frame in it: nothing plays, however long the noise goes on.
      {"AacTypeNoise", Answers([] {
         // The type says AAC, and 300,000 bytes arrive at once, yet the open must fail within 2 s.
         return "HTTP/1.0 200 OK\r\nContent-Type: audio/aacp\r\n\r\n" + std::string(300000, '\xFF');
       }),
       "/", 2.0, 0.0},
      {"AacTypeNoiseThenStall", SaysThenStalls([] {
         // After 100,000 bytes the server stalls. The 4 to 7 s window puts the failure at the
         // deadline, not at the end of the data.
         return "ICY 200 OK\r\nContent-Type: audio/aac\r\n\r\n" + std::string(100000, '\x55');
       }),
       "/", 7.0, 4.0},
      {"NoiseWithoutType",
       Answers([] { return "HTTP/1.0 200 OK\r\n\r\n" + std::string(100000, '\x55'); }), "/", 2.0,
       0.0},
      {"FtpSilentAfterPasv",
       [](Connection& c) {
         // FTP servers speak first, so the greeting goes out before any command is read.
         c.send("220 Ready\r\n");
         for (std::string line = c.readLine(); !line.empty(); line = c.readLine()) {
           // Verbs are compared by their first four characters, so CWD is matched together with
           // the space before its argument.
           const std::string verb = line.substr(0, 4);
           if (verb == "USER")
             c.send("331 Password\r\n");
           else if (verb == "PASS")
             c.send("230 In\r\n");
           else if (verb == "PWD")
             c.send("257 \"/\"\r\n");
           else if (verb == "TYPE")
             c.send("200 OK\r\n");
           else if (verb == "CWD ")
             c.send("250 OK\r\n");
           else if (verb == "EPSV" || verb == "PASV")
             break;  // and never a word again
           else
             c.send("500 ?\r\n");
         }
         // The passive-mode request goes unanswered while the control connection stays open, so
         // the client can only fail by its deadline.
         c.waitForClose();
       },
       "ftp", 7.0, 4.0},
  };
}

// The parameter is an index into Cases().
class BadServer : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BadServer, OpenFailsWithinItsDeadline) {
  // Cases() returns a temporary list, so the case is copied out of it.
  const BadCase c = Cases()[GetParam()];
  LoopbackServer server(c.server);
  const std::string url = c.path == "ftp"
                              ? "ftp://127.0.0.1:" + std::to_string(server.port()) + "/song.mp3"
                              : server.url(c.path);
  UrlOptions options;
  options.wantMetadata = true;
  // Timing starts after the server is up, so only OpenUrlDecoder is measured.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenUrlDecoder(url, options), nullptr);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(took, c.maxSeconds);
  EXPECT_GE(took, c.minSeconds);
  if (std::string(c.name) == "RedirectLoop") {
    EXPECT_EQ(gRedirectRequests, 11);  // the first request and 10 redirects
  }
}

// Test names come from each case's name, so every name must be a valid, unique test name.
INSTANTIATE_TEST_SUITE_P(Servers, BadServer, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

// Hostile answers with their outcome: refused within a bounded time, or
// played as far as the stream goes.
enum class Outcome { Refused, Plays };

// `answer` maps a request path to the full raw response for it.
struct HostileCase {
  const char* name;
  std::function<std::string(const std::string& path)> answer;  // to a request for `path`
  Outcome outcome;
};

// `extra` must end in its own CRLF. The final CRLF closes the headers, so Mp3Head("") is just the
// status line, Content-Type and a blank line.
std::string Mp3Head(const std::string& extra) {
  return "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n" + extra + "\r\n";
}

// /r1 redirects to /r2 and so on; /r<hops> answers with the stream.
std::function<std::string(const std::string&)> RedirectChain(int hops) {
  return [hops](const std::string& path) {
    // For "/r7", atoi reads from index 2 and gives 7. Paths of two characters or fewer, and
    // non-digits, give 0.
    const int at = path.size() > 2 ? std::atoi(path.c_str() + 2) : 0;
    // With hops = 10, /r0 through /r9 redirect and /r10 streams: ten redirects in all.
    if (at >= hops) return Mp3Head("") + nettest::Mp3Sine().substr(0, 200000);
    return "HTTP/1.1 302 Found\r\nLocation: /r" + std::to_string(at + 1) +
           "\r\nContent-Length: 0\r\n\r\n";
  };
}

std::vector<HostileCase> HostileCases() {
  return {
      // libcurl refuses a negative length as a broken answer.
      {"ContentLengthMinusOne",
       [](const std::string&) {
         return Mp3Head("Content-Length: -1\r\n") + nettest::Mp3Sine().substr(0, 200000);
       },
       Outcome::Refused},
      // A length past any file: the stream plays until the server closes.
      {"ContentLengthTooLarge",
       [](const std::string&) {
         // The length has 23 digits, beyond any 64-bit value.
         return Mp3Head("Content-Length: 99999999999999999999999\r\n") +
                nettest::Mp3Sine().substr(0, 200000);
       },
       Outcome::Plays},
      {"TwoHundredThousandHeaderLines",
       [](const std::string&) {
         // 200,000 × 5 bytes makes a million bytes of headers before the blank line.
         std::string head = "ICY 200 OK\r\n";
         for (int i = 0; i < 200000; ++i) head += "a:b\r\n";
         return head + "\r\n" + nettest::Mp3Sine().substr(0, 200000);
       },
       Outcome::Refused},
      {"TenRedirects", RedirectChain(10), Outcome::Plays},
      {"ElevenRedirects", RedirectChain(11), Outcome::Refused},
  };
}

class HostileServer : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileServer, IsRefusedOrPlays) {
  const HostileCase c = HostileCases()[GetParam()];
  // The handler holds `c` by reference. The server is declared after `c`, so it is destroyed
  // first.
  LoopbackServer server([&c](Connection& conn) {
    for (std::string request = conn.readRequest(); !request.empty(); request = conn.readRequest()) {
      // "GET /path HTTP/1.1"
      const std::size_t from = request.find(' ') + 1;
      // For "GET /r3 HTTP/1.1", the text between the first two spaces gives "/r3".
      const std::string answer = c.answer(request.substr(from, request.find(' ', from) - from));
      // A redirect keeps the connection; the stream ends with it.
      if (!conn.send(answer) || answer.rfind("HTTP/1.1 302", 0) != 0) return;
    }
  });
  const auto start = std::chrono::steady_clock::now();
  UrlOptions options;
  options.reconnectWaits.clear();  // each station ends with its connection
  // Starting at /r0 makes RedirectChain count its hops from zero.
  auto decoder = OpenUrlDecoder(server.url("/r0"), options);
  // Refused or playing, the open itself must finish within 7 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
  if (c.outcome == Outcome::Refused) {
    EXPECT_EQ(decoder, nullptr);
    return;
  }
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained drained = nettest::Drain(*decoder, 10.0);
  EXPECT_TRUE(drained.ended);
  EXPECT_GT(drained.frames, 11u * 44100u);  // the 12.5 s sent, less the decoder's start
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServer,
                         ::testing::Range<std::size_t>(0, HostileCases().size()),
                         [](const auto& info) {
                           return std::string(HostileCases()[info.param].name);
                         });

TEST(BadServer, RefusedConnectionFailsAtOnce) {
  // A port that was free a moment ago: nothing listens there.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenUrlDecoder("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/",
                           UrlOptions{}),
            nullptr);
  // A refused connection must fail at once, not wait out the connect deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(BadServer, OtherSchemesAreRefused) {
  for (const char* url :
       {"file:///etc/passwd", "gopher://127.0.0.1/", "dict://127.0.0.1/", "", "not a url"}) {
    EXPECT_EQ(OpenUrlDecoder(url, UrlOptions{}), nullptr) << url;
  }
}

}  // namespace
}  // namespace tonaro::audiolib
