// What the end-of-track watch costs while a local track plays, and how soon
// it finds the end. The track is a fake whose position follows the clock, as
// a sound device would move it, so the figures are the watch's own.
//
//   engine_watch_cost [--seconds N] [--step-ms N] [--baseline] [--stream]
//
// --seconds   length of the track (default 60)
// --step-ms   the position moves in steps of this many ms, like a device
//             that consumes whole buffers (default 0: smoothly)
// --baseline  run CheckTrackEnd from a 1 ms precise timer instead, for
//             comparison
// --stream    play a network stream instead, which the library says has
//             ended after N seconds; the end is then found by asking it

#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/AudioEngine.h"
#include "fakes/ClockedAudioLibrary.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Time on the CPU in seconds as the scheduler counts it (nanoseconds, not
// sampled at timer ticks as getrusage may be); -1 where it is not available.
double ScheduledSeconds() {
  std::FILE* file = std::fopen("/proc/self/schedstat", "r");
  if (!file) return -1.0;
  unsigned long long runNs = 0;
  const int read = std::fscanf(file, "%llu", &runNs);
  std::fclose(file);
  return read == 1 ? runNs / 1e9 : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int trackSeconds = 60;
  int stepMs = 0;
  bool baseline = false;
  bool stream = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
      trackSeconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--step-ms") && i + 1 < argc)
      stepMs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--baseline"))
      baseline = true;
    else if (!std::strcmp(argv[i], "--stream"))
      stream = true;
  }

  using tonaro::fakes::ClockedAudioLibrary;
  ClockedAudioLibrary lib;
  lib.logging = false;
  lib.positionStepMs = stepMs;
  tonaro::TAudioEngine engine(lib, nullptr);
  lib.AddStreamFile("/bench/track.wav", tonaro::fakes::BytesOfMs(trackSeconds * 1000LL));
  const char* kStation = "http://bench.example/live";
  lib.AddUrl(kStation, tonaro::fakes::FakeSource{});  // live: no length
  QTimer stationGone;
  stationGone.setSingleShot(true);
  stationGone.setTimerType(Qt::PreciseTimer);
  QObject::connect(&stationGone, &QTimer::timeout, [&] { lib.EndChannel(engine.Channel); });

  long wakes = 0;
  auto afterCheck = [&] {
    ++wakes;
    if (engine.State == tonaro::asFinished) app.quit();
  };
  QTimer poll;
  if (baseline) {
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      engine.CheckTrackEnd();
      afterCheck();
    });
  } else {
    // Runs after the engine's own handler, which was connected first.
    QObject::connect(engine.WatchTimer.get(), &QTimer::timeout, afterCheck);
  }

  const double cpuBefore = CpuSeconds();
  const double scheduledBefore = ScheduledSeconds();
  const auto started = ClockedAudioLibrary::Clock::now();
  engine.PlayFile(stream ? kStation : "/bench/track.wav");
  if (stream) stationGone.start(trackSeconds * 1000);
  if (baseline) {
    engine.WatchTimer->stop();
    poll.start();
  }
  app.exec();
  const auto ended = ClockedAudioLibrary::Clock::now();
  const double cpu = CpuSeconds() - cpuBefore;
  const double scheduled = ScheduledSeconds() - scheduledBefore;

  const double wall = std::chrono::duration<double>(ended - started).count();
  const auto due = started + std::chrono::milliseconds(trackSeconds * 1000LL - (stream ? 0 : 50));
  const double lateMs = std::chrono::duration<double, std::milli>(lib.lastStopTime - due).count();
  std::printf("watch: %s, %s %d s, position step %d ms\n",
              baseline ? "1 ms precise timer (baseline)" : "armed single-shot timer",
              stream ? "network stream ending after" : "track", trackSeconds, stepMs);
  std::printf("wall %.2f s, wake-ups %ld (%.2f per second)\n", wall, wakes, wakes / wall);
  std::printf("process CPU (getrusage) %.4f s = %.3f %% of a core\n", cpu, 100.0 * cpu / wall);
  if (scheduledBefore >= 0) {
    std::printf("process CPU (schedstat) %.4f s = %.3f %% of a core\n", scheduled,
                100.0 * scheduled / wall);
  }
  std::printf("end found %.2f ms after %s\n", lateMs,
              stream ? "the library said the stream had ended" : "length - 50 ms was reached");
  return 0;
}
