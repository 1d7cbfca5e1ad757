// What throws under a C boundary or a thread of the audio library ends as
// that boundary's own failure, with one line on stderr: a decoder that
// throws fails its channel and no other, a source that throws under a C
// decoding library ends that decoder, a device callback that throws plays
// silence. None of it may end the program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio/lib/Channel.h"
#include "audio/lib/DecodeThread.h"
#include "audio/lib/decoders/ByteSource.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audio/lib/output/DeviceClock.h"
#include "audio/lib/output/SdlOutput.h"
#include "audiolib/Fixtures.h"
#include "support/TempFolder.h"

namespace tonaro::audiolib {
namespace {

using ::testing::HasSubstr;

// The lines a piece of code wrote to stderr.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A stereo source of a constant level that throws what it is told to, where
// it is told to.
class ThrowingDecoder final : public Decoder {
 public:
  enum class Throw { Never, OnRead, OnSeek };
  ThrowingDecoder(Throw where, int goodReads) : where_(where), goodReads_(goodReads) {}

  SourceFormat format() const override { return {44100, 2}; }
  ReadResult read(float* out, std::size_t maxFrames) override {
    if (where_ == Throw::OnRead && goodReads_-- <= 0) {
      throw std::bad_alloc();
    }
    std::fill_n(out, 2 * maxFrames, 0.25f);
    return {maxFrames, false};
  }
  bool seek(std::uint64_t) override {
    if (where_ == Throw::OnSeek) {
      throw std::runtime_error("the seek broke");
    }
    return true;
  }

 private:
  const Throw where_;
  int goodReads_;
};

constexpr std::size_t kRing = 16384;

// Plays `channel` into nowhere until it is drained (true) or `periods` have
// gone by.
bool PlayOut(Channel& channel, int periods) {
  std::vector<float> out(2 * 4096);
  for (int i = 0; i < periods && !channel.drained(); ++i) {
    std::fill(out.begin(), out.end(), 0.0f);
    channel.mixInto(out.data(), 4096, 1.0f, 1);
  }
  return channel.drained();
}

TEST(BoundaryTest, ADecoderThatThrowsFailsItsChannelAndNoOther) {
  Channel failing(std::make_unique<ThrowingDecoder>(ThrowingDecoder::Throw::OnRead, 3), false,
                  kRing);
  Channel healthy(std::make_unique<ThrowingDecoder>(ThrowingDecoder::Throw::Never, 0), false,
                  kRing);
  failing.setState(PlayState::Playing);
  healthy.setState(PlayState::Playing);
  testing::internal::CaptureStderr();
  {
    DecodeThread thread(kRing / 2, nullptr);
    thread.add(&failing);
    thread.add(&healthy);
    thread.settle();
    // What was decoded before the throw still plays; then the channel ends.
    EXPECT_TRUE(PlayOut(failing, 64));
    // It is not asked again, and the other channel is still fed.
    for (int round = 0; round < 5; ++round) {
      EXPECT_FALSE(PlayOut(healthy, 1));
      thread.settle();
    }
    EXPECT_FALSE(healthy.drained());
    NoCallbackBarrier barrier;
    EXPECT_FALSE(failing.seek(0, barrier)) << "a failed channel seeks no more";
    thread.remove(&failing);
    thread.remove(&healthy);
  }
  const auto lines = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr("tonaro: decoder: std::bad_alloc"));
}

TEST(BoundaryTest, ASeekThatThrowsFailsTheChannelOnTheCallersThread) {
  Channel channel(std::make_unique<ThrowingDecoder>(ThrowingDecoder::Throw::OnSeek, 0), false,
                  kRing);
  NoCallbackBarrier barrier;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(channel.seek(1000, barrier));
  EXPECT_EQ(channel.fill(kRing), Channel::Fill::Done);
  const auto lines = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr("tonaro: decoder: the seek broke"));
}

// A whole file in memory that throws, once armed, from every call the
// decoding library makes through it.
class ThrowingSource final : public ByteSource {
 public:
  ThrowingSource(std::unique_ptr<ByteSource> inner, std::shared_ptr<std::atomic<bool>> armed)
      : inner_(std::move(inner)), armed_(std::move(armed)) {}
  std::size_t read(void* out, std::size_t size) override {
    check();
    return inner_->read(out, size);
  }
  bool seek(std::uint64_t offset) override {
    check();
    return inner_->seek(offset);
  }
  std::uint64_t tell() const override {
    check();
    return inner_->tell();
  }
  std::uint64_t size() const override {
    check();
    return inner_->size();
  }

 private:
  void check() const {
    if (armed_->load()) {
      throw std::bad_alloc();
    }
  }
  std::unique_ptr<ByteSource> inner_;
  std::shared_ptr<std::atomic<bool>> armed_;
};

struct SourceCase {
  const char* name;
  bool (*write)(const std::string& path);
};

bool WriteWav(const std::string& path) {
  testsupport::SineSpec sine;
  sine.frames = 3 * 44100;
  return testsupport::WriteSineSndfile(path, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}
bool WriteOgg(const std::string& path) {
  testsupport::SineSpec sine;
  sine.frames = 3 * 44100;
  return testsupport::WriteSineOgg(path, sine);
}
bool WriteOggFlac(const std::string& path) {
  testsupport::SineSpec sine;
  sine.frames = 3 * 44100;
  return testsupport::WriteSineOggFlac(path, sine);
}
bool WriteMpeg(const std::string& path) {
  return testsupport::WriteBytes(path, testsupport::MakeSilentMpeg(2, 120));
}

class SourceThrowsTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceThrowsTest, TheDecoderEndsAndTheProgramGoesOn) {
  testsupport::TempFolder folder;
  const std::string path = folder.File(std::string("tone.") + GetParam().name);
  ASSERT_TRUE(GetParam().write(path));
  auto armed = std::make_shared<std::atomic<bool>>(false);
  auto decoder = OpenStreamDecoder(
      std::make_unique<ThrowingSource>(OpenMemorySource(testsupport::ReadBytes(path)), armed));
  ASSERT_NE(decoder, nullptr);
  std::vector<float> out(2 * 1152 * 8);
  ASSERT_GT(decoder->read(out.data(), 1152).frames, 0u);

  armed->store(true);
  testing::internal::CaptureStderr();
  bool over = false;
  for (int i = 0; i < 1000 && !over; ++i) {
    const SourceFormat format = decoder->format();
    // A decoder that has given up may say so by its format, as the
    // pipeline reads it.
    over = format.channels <= 0 || format.channels > 8 || decoder->read(out.data(), 1152).ended;
  }
  decoder.reset();
  const auto lines = Lines(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(over);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    EXPECT_EQ(line, "tonaro: decoder input: std::bad_alloc");
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SourceThrowsTest,
                         ::testing::Values(SourceCase{"wav", WriteWav}, SourceCase{"ogg", WriteOgg},
                                           SourceCase{"oga", WriteOggFlac},
                                           SourceCase{"mp2", WriteMpeg}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock of the device timing, read by the callback first thing: made to
// throw, it makes the whole callback throw.
class ThrowingClock final : public OutputClock {
 public:
  std::int64_t nowNs() const override {
    if (throwing_.load()) {
      throw std::bad_alloc();
    }
    calls_.fetch_add(1);
    return 1;
  }
  std::atomic<bool> throwing_{false};
  mutable std::atomic<int> calls_{0};
};

TEST(BoundaryTest, ADeviceCallbackThatThrowsPlaysSilenceAndSaysSoOnce) {
  ASSERT_TRUE(SdlOutput::StartSubsystem());
  Mixer mixer;
  ThrowingClock clock;
  DeviceClock deviceClock(clock);
  clock.throwing_ = true;
  testing::internal::CaptureStderr();
  {
    auto output = SdlOutput::Open(OutputFeed{mixer, deviceClock}, std::nullopt, false, 512, 44100);
    ASSERT_NE(output, nullptr);
    // The dummy driver calls back about every 12 ms: many failing callbacks.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock.throwing_ = false;
    const int before = clock.calls_.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (clock.calls_.load() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(clock.calls_.load(), before) << "the callback goes on once the fault is gone";
  }
  SdlOutput::StopSubsystem();
  const auto lines = Lines(testing::internal::GetCapturedStderr());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tonaro: sound output: std::bad_alloc");
}

}  // namespace
}  // namespace tonaro::audiolib
