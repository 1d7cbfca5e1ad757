// How quickly a network stream opens and how much CPU it costs to play.
//
// OpenIcyStation: time from OpenUrlDecoder() to its return, and from there
// to the first frames read, against an ICY station on 127.0.0.1.
// StreamCreateUrlToFirstSound: the same through the real library, to the
// first sound heard.
// PlayIcyStation128k: CPU seconds per second of this process while a
// 128 kbit/s MP3 station (paced in real time by a server in a child process)
// is read at the pace of playback for 20 s; the station announces no bit
// rate, so the figure the stream reports at the end is the measured one.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/lib/CreateAudioLibrary.h"
#include "audio/lib/net/OpenUrl.h"
#include "net/Fixtures.h"
#include "net/LoopbackServer.h"

namespace {

using namespace std::chrono_literals;
using tonaro::audiolib::OpenUrlDecoder;
using tonaro::audiolib::UrlOptions;
using tonaro::nettest::Connection;
using tonaro::nettest::LoopbackServer;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMetaInt = 16000;
constexpr std::size_t kBytesPerSecond = 16000;  // 128 kbit/s

// The codecs a station is measured with (the benchmarks' argument).
enum StationCodec { kMpeg = 0, kOpus = 1, kOggFlac = 2, kAac = 3 };

const std::string& CodecAudio(int codec) {
  return codec == kOpus      ? tonaro::nettest::OpusSine()
         : codec == kOggFlac ? tonaro::nettest::OggFlacSine()
         : codec == kAac     ? tonaro::nettest::AacSine()
                             : tonaro::nettest::Mp3Sine();
}

std::string StationBody(int loops, int codec = kMpeg) {
  std::string audio;
  for (int i = 0; i < loops; ++i) audio += CodecAudio(codec);
  return tonaro::nettest::WithIcyMetadata(audio, kMetaInt, [](std::size_t i) {
    return "StreamTitle='Song " + std::to_string(i / 10) + "';StreamUrl='';";
  });
}

// A station as real ones behave: a burst of 4 s to fill the player's buffer,
// then the stream at its own bit rate.
LoopbackServer::Handler Station(const std::string& body, int codec = kMpeg) {
  return [&body, codec](Connection& c) {
    if (c.readRequest().empty()) return;
    c.send(std::string("ICY 200 OK\r\nicy-name:Bench\r\nContent-Type: ") +
           (codec == kMpeg  ? "audio/mpeg"
            : codec == kAac ? "audio/aacp"
                            : "audio/ogg") +
           "\r\nicy-metaint:16000\r\n\r\n");
    const std::size_t burst = 4 * kBytesPerSecond;
    if (!c.send(body.substr(0, burst))) return;
    const auto start = Clock::now();
    for (std::size_t sent = burst; sent < body.size();) {
      const std::size_t due =
          burst +
          static_cast<std::size_t>(std::chrono::duration<double>(Clock::now() - start).count() *
                                   kBytesPerSecond * 1.02);
      if (due > sent) {
        const std::size_t n = std::min(due, body.size()) - sent;
        if (!c.send(body.substr(sent, n))) return;
        sent += n;
      }
      if (!c.pause(20ms)) return;
    }
  };
}

void OpenIcyStation(benchmark::State& state) {
  const std::string body = StationBody(1);
  LoopbackServer server(Station(body));
  UrlOptions options;
  options.wantMetadata = true;
  double firstSoundSeconds = 0;
  std::vector<float> buffer(2048 * 2);
  for (auto _ : state) {
    const auto start = Clock::now();
    auto decoder = OpenUrlDecoder(server.url("/live"), options);
    const auto opened = Clock::now();
    if (!decoder) {
      state.SkipWithError("open failed");
      return;
    }
    while (decoder->read(buffer.data(), 1024).frames == 0) std::this_thread::sleep_for(100us);
    firstSoundSeconds += std::chrono::duration<double>(Clock::now() - opened).count();
    state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
  }
  state.counters["first_sound_ms"] =
      benchmark::Counter(firstSoundSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenIcyStation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same through the real library on SDL's dummy driver: StreamCreateURL
// to its return, then StreamPlay to the first sound heard (position moving).
void StreamCreateUrlToFirstSound(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto codec = static_cast<int>(state.range(0));
  const std::string body = StationBody(1, codec);
  LoopbackServer server(Station(body, codec));
  auto lib = tonaro::CreateAudioLibrary();
  if (!lib->Init(-1, 44100, 0, nullptr) || !lib->Start()) {
    state.SkipWithError("no output device");
    return;
  }
  double firstSoundSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const tonaro::AudioHandle h =
        lib->StreamCreateURL(server.url("/live"), 0, tonaro::audioflags::StreamWantMetadata, "");
    const auto opened = Clock::now();
    if (h == 0) {
      state.SkipWithError("open failed");
      break;
    }
    lib->StreamPlay(h, false, 0);
    while (lib->ChannelGetPosition(h) == 0 && Clock::now() - opened < 5s)
      std::this_thread::sleep_for(200us);
    firstSoundSeconds += std::chrono::duration<double>(Clock::now() - opened).count();
    state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
    lib->StreamFree(h);
  }
  lib->Free();
  state.counters["first_sound_ms"] =
      benchmark::Counter(firstSoundSeconds * 1000, benchmark::Counter::kAvgIterations);
}
// 0: MP3, 1: Ogg Opus, 2: FLAC in Ogg, 3: AAC (ADTS).
BENCHMARK(StreamCreateUrlToFirstSound)
    ->Arg(kMpeg)
    ->Arg(kOpus)
    ->Arg(kOggFlac)
    ->Arg(kAac)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void PlayIcyStation128k(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const std::string body =
      StationBody(static_cast<int>(seconds / tonaro::nettest::kMp3Seconds) + 2);
  // The server runs in a child process so that its work is not counted.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    LoopbackServer server(Station(body));
    const int port = server.port();
    if (write(pipeFds[1], &port, sizeof port) != sizeof port) _exit(1);
    for (;;) pause();
  }
  close(pipeFds[1]);
  int port = 0;
  if (read(pipeFds[0], &port, sizeof port) != sizeof port) {
    state.SkipWithError("server did not start");
    return;
  }
  close(pipeFds[0]);

  std::size_t starved = 0;
  double cpuPerSecond = 0;
  double measuredKbps = 0;
  for (auto _ : state) {
    UrlOptions options;
    options.wantMetadata = true;
    auto decoder = OpenUrlDecoder("http://127.0.0.1:" + std::to_string(port) + "/live", options);
    if (!decoder) {
      state.SkipWithError("open failed");
      break;
    }
    // Read as a player would: 10 ms of audio every 10 ms.
    std::vector<float> buffer(441 * 2);
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
      std::size_t need = 441;
      while (need > 0) {
        const auto r = decoder->read(buffer.data(), need);
        if (r.frames == 0) {
          ++starved;
          break;
        }
        need -= r.frames;
      }
      next += 10ms;
      std::this_thread::sleep_until(next);
    }
    cpuPerSecond =
        (CpuSeconds() - cpuStart) / std::chrono::duration<double>(Clock::now() - start).count();
    measuredKbps = decoder->bitRateKbps();
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  state.counters["cpu_s_per_s"] = cpuPerSecond;
  state.counters["starved_reads"] = static_cast<double>(starved);
  state.counters["measured_kbps"] = measuredKbps;
}
BENCHMARK(PlayIcyStation128k)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
