/*
 * One worker thread runs loop() over a copy of channels_ taken under mutex_, and fills each
 * channel with the lock released. kicked_, quit_, inPass_ and donePass_ live under mutex_, and
 * add, remove, wake and settle steer and wait on the thread through the wakeUp_ and passDone_
 * condition variables. After a pass the thread sleeps about a quarter of the buffer while
 * something plays, or kWaitingRetry when a source is waiting. When nothing plays it runs onIdle_
 * after the idle delay and then waits without a timeout. run() starts loop() again after an
 * exception escapes it.
 */
#include "audio/lib/DecodeThread.h"

#include <algorithm>

#include "audio/lib/Boundary.h"
#include "platform/ThreadName.h"

namespace tonaro::audiolib {

namespace {
// A source waiting for data (a network stream) is asked again this soon.
constexpr auto kWaitingRetry = std::chrono::milliseconds(10);
}  // namespace

// thread_ is declared last, so it starts only after every member that run() reads has been
// initialised.
DecodeThread::DecodeThread(std::size_t bufferFrames, std::function<bool()> onIdle)
    : bufferFrames_(bufferFrames), onIdle_(std::move(onIdle)), thread_([this] { run(); }) {
  platform::SetThreadName(thread_, "tonaro-decode");  // for per-thread profiles
}

DecodeThread::~DecodeThread() {
  {
    // quit_ is set under the mutex so the thread cannot miss it between checking its wait
    // predicate and sleeping.
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wakeUp_.notify_one();
  thread_.join();
}

void DecodeThread::add(Channel* channel) {
  {
    std::lock_guard lock(mutex_);
    channels_.push_back(channel);
    kicked_ = true;
  }
  wakeUp_.notify_one();
}

void DecodeThread::remove(const Channel* channel) {
  std::unique_lock lock(mutex_);
  std::erase_if(channels_, [&](const Channel* held) { return held == channel; });
  kicked_ = true;  // the last one playing may have gone
  wakeUp_.notify_one();
  // A pass in progress may still reach it; the next one no longer can.
  passDone_.wait(lock, [this] { return !inPass_; });
}

void DecodeThread::setBufferFrames(std::size_t frames) {
  bufferFrames_.store(frames, std::memory_order_relaxed);
  wake();
}

void DecodeThread::wake() {
  {
    std::lock_guard lock(mutex_);
    kicked_ = true;
  }
  wakeUp_.notify_one();
}

void DecodeThread::settle() {
  std::unique_lock lock(mutex_);
  // passes_ is bumped under mutex_ when a pass starts, so the target is the first pass that begins
  // after this call. For example, with passes_ at 7, a pass 7 already running does not count, and
  // the wait ends when pass 8 is done.
  const std::uint64_t next = passes_.load(std::memory_order_relaxed) + 1;
  kicked_ = true;
  wakeUp_.notify_one();
  passDone_.wait(lock, [&] { return donePass_ >= next || quit_; });
}

void DecodeThread::run() {
  while (!GuardBoundary("decode thread", [this] { loop(); })) {
    std::unique_lock lock(mutex_);
    // The throw skipped the reset at the end of the pass; without this, remove() would wait
    // forever.
    inPass_ = false;
    passDone_.notify_all();
    if (quit_) {
      break;
    }
    // Most likely out of memory: give it a moment.
    wakeUp_.wait_for(lock, kWaitingRetry, [this] { return quit_; });
  }
}

void DecodeThread::loop() {
  std::vector<Channel*> work;
  bool idleHandled = false;  // onIdle_ ran and nothing has happened since
  std::unique_lock lock(mutex_);
  while (!quit_) {
    const std::uint64_t pass = passes_.fetch_add(1, std::memory_order_relaxed) + 1;
    const bool kicked = kicked_;
    kicked_ = false;
    work = channels_;
    inPass_ = true;
    lock.unlock();
    const std::size_t limit = bufferFrames_.load(std::memory_order_relaxed);
    bool waiting = false;
    bool playing = false;
    for (const auto& channel : work) {
      const Channel::Fill fill = channel->fill(limit);
      if (channel->state() == PlayState::Playing && !channel->drained()) {
        playing = true;
        waiting |= fill == Channel::Fill::Waiting;
      }
    }
    lock.lock();
    inPass_ = false;
    donePass_ = pass;
    passDone_.notify_all();
    // A kick that arrives during the pass starts the next pass at once, without sleeping.
    if (quit_ || kicked_) {
      continue;
    }
    if (playing) {
      idleHandled = false;
      // Wake again when about a quarter of the buffer has been played.
      const auto quarter = std::chrono::microseconds(limit * 1'000'000 / outputformat::Rate / 4);
      const auto sleep =
          waiting ? kWaitingRetry : std::max<std::chrono::microseconds>(quarter, kWaitingRetry);
      wakeUp_.wait_for(lock, sleep, [this] { return quit_ || kicked_; });
    } else if (kicked || !idleHandled) {
      const std::chrono::milliseconds delay{idleDelayMs_.load(std::memory_order_relaxed)};
      if (!wakeUp_.wait_for(lock, delay, [this] { return quit_ || kicked_; })) {
        lock.unlock();
        const bool done = !onIdle_ || onIdle_();
        lock.lock();
        idleHandled = done;
      }
    } else {
      // Idle is already handled and nothing plays, so only a kick or quit wakes the thread.
      wakeUp_.wait(lock, [this] { return quit_ || kicked_; });
    }
  }
}

}  // namespace tonaro::audiolib
