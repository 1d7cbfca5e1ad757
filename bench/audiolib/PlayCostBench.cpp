// The cost of playing: CPU seconds per second of audio while one 320 kbit/s
// MP3 plays through the real library on SDL's dummy device (real-time
// paced), beside the bare decoder held to the same pace by a pipe:
// `mpg123 -q -s FILE | pv -q -L 176400 > /dev/null`, run at the same time.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/lib/CreateAudioLibrary.h"
#include "audiolib/Fixtures.h"

namespace {

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  tonaro::testsupport::TempFolder dir;
  const std::string mp3 = dir.File("play.mp3");
  tonaro::testsupport::SineSpec music;
  music.frames = static_cast<std::int64_t>(seconds * 44100);
  music.frequency = 440.0;
  music.amplitude = 0.4;
  music.noise = 0.2;
  if (!tonaro::testsupport::WriteSineMp3(mp3, music, "-b 320")) {
    std::fprintf(stderr, "could not make the MP3 (is lame installed?)\n");
    return 2;
  }

  auto lib = tonaro::CreateAudioLibrary();
  if (!lib->Init(-1, 44100, 0, nullptr) || !lib->Start()) {
    std::fprintf(stderr, "no output device\n");
    return 2;
  }
  lib->SetBufferLength(0.5f);
  const tonaro::AudioHandle handle =
      lib->StreamCreateFile(false, mp3, 0, 0, tonaro::audioflags::StreamAllowFx);
  const float centres[10] = {80, 170, 310, 600, 1000, 3000, 6000, 10000, 12000, 14000};
  for (float centre : centres) {
    lib->FXSetParameters(lib->ChannelSetFX(handle, tonaro::fxtype::ParamEq), {centre, 3.0f, 0.0f});
  }

  // The peer, at the same time, in a child process.
  double peerWall = 0;
  std::thread peer([&] {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "mpg123 -q -s '" + mp3 + "' | pv -q -L 176400 > /dev/null";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "the peer pipeline failed (mpg123 and pv installed?)\n");
    }
    peerWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });

  const double before = CpuSeconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  lib->StreamPlay(handle, false, 0);
  const tonaro::ByteCount length = lib->StreamGetLength(handle);
  while (lib->ChannelGetPosition(handle) < length) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // as the window's timers look
  }
  const double ours = CpuSeconds(RUSAGE_SELF) - before;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peer.join();
  const double theirs = CpuSeconds(RUSAGE_CHILDREN);
  const double audio = lib->ChannelBytes2Seconds(handle, length);

  std::printf("audio played:            %.1f s (library %.1f s wall, peer %.1f s wall)\n", audio,
              wall, peerWall);
  std::printf("library:                 %.4f CPU s per s of audio (%.2f %% of a core)\n",
              ours / audio, 100 * ours / audio);
  std::printf("mpg123 | pv (the peer):  %.4f CPU s per s of audio (%.2f %% of a core)\n",
              theirs / audio, 100 * theirs / audio);
  std::printf("ratio:                   %.2f (bound 2.0: %s)\n", ours / theirs,
              ours <= 2 * theirs ? "ok" : "OVER");
  return ours <= 2 * theirs ? 0 : 1;
}
