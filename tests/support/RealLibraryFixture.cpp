/*
 * Sets up two ways to run the real audio library in tests. The first uses SDL's dummy driver and
 * is opened and started in SetUp, then freed in TearDown. The second uses a null output with a
 * hand-moved clock. Each period played there lets the library settle, has the output take the
 * period, and then advances the clock by that period's length.
 */
#include "support/RealLibraryFixture.h"

#include <cstdlib>
#include <thread>

#include "audio/lib/CreateAudioLibrary.h"

namespace tonaro::testsupport {

// The final 0 keeps any driver already set in the environment.
void UseDummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

void DummyDriverLibrary::SetUp() {
  UseDummyDriver();
  lib = CreateAudioLibrary();
  ASSERT_TRUE(lib->Init(-1, 44100, 0, nullptr));
  ASSERT_TRUE(lib->Start());
}

void DummyDriverLibrary::TearDown() {
  if (lib) {
    lib->Free();
  }
}

HandClockLibrary::HandClockLibrary(audiolib::NullOutputSettings settings) {
  settings.periodFrames = kPeriodFrames;
  auto output = std::make_unique<audiolib::NullOutput>(settings);
  // The raw pointer is taken before ownership of the output moves into the library.
  output_ = output.get();
  lib_ = std::make_unique<audiolib::RealAudioLibrary>(std::move(output));
}

HandClockLibrary::~HandClockLibrary() = default;

bool HandClockLibrary::Open() { return lib_->Init(-1, 44100, 0, nullptr) && lib_->Start(); }

void HandClockLibrary::Play(int periods) {
  for (int i = 0; i < periods; ++i) {
    TakePeriod();
    Elapse(kPeriodFrames);
  }
}

void HandClockLibrary::TakePeriod() {
  lib_->settle();
  output_->takePeriod();
}

void HandClockLibrary::Elapse(std::uint64_t frames) {
  // Rounded down: the library counts what is still queued in whole frames
  // rounded down, so a hair less time than the frames last gives them exactly.
  output_->handClock().advance(static_cast<std::int64_t>(frames * 1'000'000'000 / 44100));
}

bool HandClockLibrary::PlayUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the server's turn
  }
  return true;
}

}  // namespace tonaro::testsupport
