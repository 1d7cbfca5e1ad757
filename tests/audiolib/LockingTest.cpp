// The audio library's rules between threads, each made true by the code
// that it concerns rather than by a lock that happens to be held nearby:
// the decode thread lets go of a channel before remove() returns, so its
// owner frees it; the mixer's readers off the callback are done with a
// channel once remove() returns, whatever barrier it was given.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/lib/Channel.h"
#include "audio/lib/DecodeThread.h"
#include "audio/lib/Mixer.h"

namespace tonaro::audiolib {
namespace {

// A source whose reads can be held up by the test, and which notes the
// thread that frees it.
class GatedDecoder final : public Decoder {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false;
    bool open = false;
    std::thread::id freedOn;
  };
  explicit GatedDecoder(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  ~GatedDecoder() override {
    std::lock_guard lock(gate_->mutex);
    gate_->freedOn = std::this_thread::get_id();
  }
  SourceFormat format() const override { return {44100, 2}; }
  ReadResult read(float* out, std::size_t maxFrames) override {
    std::unique_lock lock(gate_->mutex);
    gate_->reading = true;
    gate_->changed.notify_all();
    gate_->changed.wait(lock, [this] { return gate_->open; });
    std::fill_n(out, 2 * maxFrames, 0.0f);
    return {maxFrames, false};
  }

 private:
  std::shared_ptr<Gate> gate_;
};

TEST(LockingTest, RemoveWaitsForTheDecodeThreadAndTheOwnerFreesTheChannel) {
  auto gate = std::make_shared<GatedDecoder::Gate>();
  auto channel = std::make_unique<Channel>(std::make_unique<GatedDecoder>(gate), false, 16384);
  DecodeThread thread(8192, nullptr);
  thread.add(channel.get());
  {
    std::unique_lock lock(gate->mutex);
    ASSERT_TRUE(
        gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->reading; }));
  }
  // The decode thread is inside the channel: remove() must not return yet.
  auto removed = std::async(std::launch::async, [&] { thread.remove(channel.get()); });
  EXPECT_EQ(removed.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->changed.notify_all();
  ASSERT_EQ(removed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  channel.reset();
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->freedOn, std::this_thread::get_id());
}

// A source that never ends, so that a playing channel stays audible.
class EndlessDecoder final : public Decoder {
 public:
  SourceFormat format() const override { return {44100, 2}; }
  ReadResult read(float* out, std::size_t maxFrames) override {
    std::fill_n(out, 2 * maxFrames, 0.1f);
    return {maxFrames, false};
  }
};

TEST(LockingTest, ChannelsLeaveTheMixerWhileTheDecodeThreadAsksWhetherAnyIsAudible) {
  // A barrier that excludes nothing but the callback (there is none here):
  // whatever keeps anyAudible() off a freed channel must be the mixer's own.
  NoCallbackBarrier barrier;
  Mixer mixer;
  std::atomic<bool> done{false};
  std::atomic<long> asked{0};
  std::thread reader([&] {
    const DeviceTiming timing{1, 4096};
    while (!done.load()) {
      mixer.anyAudible(timing);
      asked.fetch_add(1);
    }
  });
  while (asked.load() == 0) {
    std::this_thread::yield();
  }
  for (int i = 0; i < 2000; ++i) {
    auto channel = std::make_unique<Channel>(std::make_unique<EndlessDecoder>(), false, 4096);
    channel->setState(PlayState::Playing);
    ASSERT_TRUE(mixer.add(channel.get()));
    mixer.remove(channel.get(), barrier);
    channel.reset();  // a reader still on it would read freed memory (ASan, TSan)
  }
  done.store(true);
  reader.join();
}

}  // namespace
}  // namespace tonaro::audiolib
