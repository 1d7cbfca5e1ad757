#pragma once

// The real audio library as tests run it, in two ways:
// - on SDL's dummy driver, which plays in real time: for what needs a real
//   device (SDL itself, network streams that arrive in real time, frees
//   racing a running callback);
// - on the null output, whose clock the test moves by hand: positions,
//   levels and ends are exact and nothing waits for the audio.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/AudioLibrary.h"
#include "audio/lib/RealAudioLibrary.h"
#include "audio/lib/output/NullOutput.h"

namespace tonaro::testsupport {

// SDL plays through its dummy driver unless the test run chose another.
void UseDummyDriver();

// The real library on the dummy driver, opened and started; freed after
// the test.
class DummyDriverLibrary : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<AudioLibrary> lib;
};

// The real library on the null output. Nothing is taken from the channels
// until the test plays periods; the clock stands until the test moves it.
class HandClockLibrary {
 public:
  static constexpr std::size_t kPeriodFrames = 8192;

  explicit HandClockLibrary(audiolib::NullOutputSettings settings = {});
  ~HandClockLibrary();

  // Init and Start; false when either fails.
  bool Open();
  audiolib::RealAudioLibrary& operator*() { return *lib_; }
  audiolib::RealAudioLibrary* operator->() { return lib_.get(); }
  audiolib::NullOutput& output() { return *output_; }

  // The device takes `periods` periods, each after the decode thread has
  // topped the rings up, and each heard in full before the next.
  void Play(int periods = 1);
  // The device takes one period now; it is heard as the clock moves on.
  void TakePeriod();
  // The clock moves on by `frames` frames' time.
  void Elapse(std::uint64_t frames);
  // Plays period after period until `done` holds, for sound that arrives
  // from elsewhere (a server): false when it did not hold within `limit`
  // of real time.
  bool PlayUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

 private:
  audiolib::NullOutput* output_;  // owned by lib_
  std::unique_ptr<audiolib::RealAudioLibrary> lib_;
};

// A test on the hand-clocked library, opened and started.
class HandClockLibraryTest : public ::testing::Test {
 protected:
  explicit HandClockLibraryTest(audiolib::NullOutputSettings settings = {}) : device(settings) {}
  void SetUp() override { ASSERT_TRUE(device.Open()); }

  HandClockLibrary device;
  audiolib::RealAudioLibrary* lib = &*device;
};

}  // namespace tonaro::testsupport
