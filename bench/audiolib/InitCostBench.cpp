// What the library costs a program at start-up: constructing it, Init (SDL's
// audio subsystem and the device), the first file opened, and Free, each in
// wall milliseconds, in a fresh process (run it several times: the first
// run also pays for cold caches).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/lib/CreateAudioLibrary.h"
#include "audiolib/Fixtures.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  tonaro::testsupport::TempFolder dir;
  const std::string mp3 = dir.File("first.mp3");
  tonaro::testsupport::SineSpec sine;
  sine.frames = 44100 * 5;
  if (!tonaro::testsupport::WriteSineMp3(mp3, sine, "-b 320")) {
    std::fprintf(stderr, "could not make the MP3 (is lame installed?)\n");
    return 2;
  }

  auto start = std::chrono::steady_clock::now();
  auto lib = tonaro::CreateAudioLibrary();
  const double construct = MsSince(start);
  start = std::chrono::steady_clock::now();
  const bool opened = lib->Init(-1, 44100, 0, nullptr);
  const double init = MsSince(start);
  if (!opened) {
    std::fprintf(stderr, "no output device\n");
    return 2;
  }
  start = std::chrono::steady_clock::now();
  const tonaro::AudioHandle handle =
      lib->StreamCreateFile(false, mp3, 0, 0, tonaro::audioflags::StreamAllowFx);
  const double open = MsSince(start);
  start = std::chrono::steady_clock::now();
  lib->Free();
  const double free = MsSince(start);
  std::printf("construct %.2f ms, Init %.2f ms, first MP3 opened %.2f ms%s, Free %.2f ms\n",
              construct, init, open, handle == 0 ? " (FAILED)" : "", free);
  return handle == 0 ? 1 : 0;
}
