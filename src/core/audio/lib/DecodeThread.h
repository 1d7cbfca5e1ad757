#pragma once

// The one thread that keeps every channel's ring buffer filled. While a
// channel plays it wakes a few times per buffer length; when nothing plays
// it waits without a timeout, but first, a short while after the last sound
// ended, it calls `onIdle` (the library suspends the device there), again
// after the same while as long as `onIdle` answers false (the device still
// had the last sound to play out). Told
// things (a new channel, a seek, play) wake it at once.
//
// The thread only borrows channels: remove() returns once it has let go, so
// a channel is always freed by its owner, never here (freeing may join a
// network source's threads, and must not hold up every other channel).
// What throws while a channel decodes fails that channel (Channel.h); what
// throws outside one costs a pass, which starts again a moment later.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/lib/Channel.h"

namespace tonaro::audiolib {

class DecodeThread {
 public:
  // How long after the last sound ended `onIdle` is called.
  static constexpr std::chrono::milliseconds kIdleDelay{1500};

  DecodeThread(std::size_t bufferFrames, std::function<bool()> onIdle);
  ~DecodeThread();
  DecodeThread(const DecodeThread&) = delete;
  DecodeThread& operator=(const DecodeThread&) = delete;

  // `channel` stays with its owner, who calls remove() before freeing it.
  void add(Channel* channel);
  // Returns once the thread no longer touches `channel` (waiting for the
  // pass in progress, if any, to end).
  void remove(const Channel* channel);
  void setBufferFrames(std::size_t frames);
  void wake();
  // Wakes the thread and returns once it has gone through its channels
  // after this call (tests: the rings are topped up).
  void settle();
  // For tests, which cannot wait as long as kIdleDelay.
  void setIdleDelay(std::chrono::milliseconds delay) {
    idleDelayMs_.store(delay.count(), std::memory_order_relaxed);
    wake();
  }
  // Times the thread has gone through its channels (for tests: it must not
  // wake while nothing plays).
  std::uint64_t passes() const { return passes_.load(std::memory_order_relaxed); }

 private:
  void run();
  void loop();  // run() without its guard

  std::mutex mutex_;
  std::condition_variable wakeUp_;
  std::condition_variable passDone_;
  std::uint64_t donePass_ = 0;  // the last pass gone through, under mutex_
  std::vector<Channel*> channels_;
  bool inPass_ = false;  // a pass works on its copy of channels_, under mutex_
  bool kicked_ = false;
  bool quit_ = false;
  std::atomic<std::size_t> bufferFrames_;
  std::function<bool()> onIdle_;
  std::atomic<std::uint64_t> passes_{0};
  std::atomic<std::int64_t> idleDelayMs_{kIdleDelay.count()};
  std::thread thread_;
};

}  // namespace tonaro::audiolib
