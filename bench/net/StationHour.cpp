// An hour of a 128 kbit/s station through the engine and the real library,
// to see that the player's memory stays flat.
//
// A loopback station (in a child process, so that its memory is not counted)
// sends MP3 with ICY metadata, a new title every 20 s of audio, as fast as
// the player takes it; every `--drop-every` seconds of audio it closes the
// connection and takes the next one (the stream reconnects), and after
// `--audio-seconds` it is gone (the stream ends and the engine finishes it).
// SDL's disk driver without delay (output to /dev/null) plays as fast as the
// library fills its buffers, so an hour of audio takes minutes. Every 250 ms
// the program reads what the window's timers read (title, position, bit rate,
// levels) and every 5 minutes of audio it prints the process's resident
// memory.
//
//   build/bench/net/net_station_hour [--audio-seconds 3600] [--drop-every 900]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "audio/AudioEngine.h"
#include "audio/lib/CreateAudioLibrary.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using tonaro::nettest::Connection;
using tonaro::nettest::LoopbackServer;

constexpr std::size_t kMetaInt = 16000;  // one block a second at 128 kbit/s
constexpr std::size_t kTitleEvery = 20;  // blocks (seconds of audio)

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The station: audio and metadata blocks without end, the position going on
// from one connection to the next; each connection carries `dropEvery`
// seconds, the whole broadcast `totalSeconds`.
void RunStation(int portPipe, std::size_t totalSeconds, std::size_t dropEvery) {
  const std::string& mp3 = tonaro::nettest::Mp3Sine();
  std::mutex mutex;       // one connection at a time carries the broadcast on
  std::size_t block = 0;  // seconds of audio sent so far
  std::size_t audioPos = 0;
  LoopbackServer server([&](Connection& c) {
    std::lock_guard lock(mutex);
    if (c.readRequest().empty() || block >= totalSeconds) return;
    if (!c.send("ICY 200 OK\r\nicy-name:Hour Radio\r\nicy-url:http://hour.test\r\nicy-br:128\r\n"
                "Content-Type: audio/mpeg\r\nicy-metaint:16000\r\n\r\n")) {
      return;
    }
    std::string piece;
    for (std::size_t sent = 0; block < totalSeconds && (dropEvery == 0 || sent < dropEvery);
         ++sent, ++block) {
      piece.clear();
      while (piece.size() < kMetaInt) {
        const std::size_t take = std::min(kMetaInt - piece.size(), mp3.size() - audioPos);
        piece.append(mp3, audioPos, take);
        audioPos = (audioPos + take) % mp3.size();
      }
      // A new title every 20 s, and the current one to each new listener.
      if (block % kTitleEvery == 0 || sent == 0) {
        std::string text =
            "StreamTitle='Song " + std::to_string(block / kTitleEvery) + "';StreamUrl='';";
        const std::size_t blocks = (text.size() + 15) / 16;
        text.resize(blocks * 16, '\0');
        piece.push_back(static_cast<char>(blocks));
        piece += text;
      } else {
        piece.push_back('\0');
      }
      if (!c.send(piece)) return;
    }
  });
  const int port = server.port();
  if (write(portPipe, &port, sizeof port) != sizeof port) _exit(1);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t audioSeconds = 3600;
  std::size_t dropEvery = 900;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--audio-seconds") == 0)
      audioSeconds = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--drop-every") == 0)
      dropEvery = std::strtoul(argv[i + 1], nullptr, 10);
  }
  tonaro::nettest::Mp3Sine();  // made before the fork, by the parent's helpers

  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    RunStation(fds[1], audioSeconds, dropEvery);
  }
  close(fds[1]);
  int port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port) return 1;
  close(fds[0]);

  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  QCoreApplication app(argc, argv);
  auto library = tonaro::CreateAudioLibrary();
  tonaro::TAudioEngine engine(*library, nullptr);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/live";

  const long rssBefore = ResidentKiB();
  const auto start = Clock::now();
  engine.PlayFile(url);
  if (engine.State != tonaro::asPlaying) {
    std::fprintf(stderr, "the station did not open\n");
    kill(child, SIGKILL);
    return 1;
  }
  std::printf("RSS before the stream: %ld KiB\n", rssBefore);
  std::printf("%8s %8s %10s  %s\n", "audio s", "wall s", "RSS KiB", "title");

  std::int32_t nextReportMs = 0;
  std::string title;
  QTimer display;
  QObject::connect(&display, &QTimer::timeout, [&] {
    // What the window's display and meter timers read.
    title = engine.GetTitle(engine.GetFileName());
    const std::int32_t positionMs = engine.GetPosition();
    engine.GetBitRate();
    std::int32_t right = 0;
    std::int32_t left = 0;
    engine.GetLevels(right, left);
    if (positionMs >= nextReportMs) {
      const double wall = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("%8d %8.1f %10ld  %s\n", positionMs / 1000, wall, ResidentKiB(), title.c_str());
      std::fflush(stdout);
      nextReportMs += 300'000;
    }
    // The connection is made in the background: a failed one shows as stopped.
    if (engine.State == tonaro::asFinished || engine.State == tonaro::asStopped) app.quit();
  });
  display.start(250);
  app.exec();

  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%8d %8.1f %10ld  %s (finished)\n", engine.GetPosition() / 1000, wall, ResidentKiB(),
              title.c_str());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}
