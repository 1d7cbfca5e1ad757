#include "audio/lib/DecodeThread.h"

#include <algorithm>

namespace tonaro::audiolib {

namespace {
// A source waiting for data (a network stream) is asked again this soon.
constexpr auto kWaitingRetry = std::chrono::milliseconds(10);
}  // namespace

DecodeThread::DecodeThread(std::size_t bufferFrames)
    : bufferFrames_(bufferFrames), thread_([this] { run(); }) {}

DecodeThread::~DecodeThread() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wakeUp_.notify_one();
  thread_.join();
}

void DecodeThread::add(std::shared_ptr<Channel> channel) {
  {
    std::lock_guard lock(mutex_);
    channels_.push_back(std::move(channel));
    kicked_ = true;
  }
  wakeUp_.notify_one();
}

void DecodeThread::remove(const Channel* channel) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [&](const auto& held) { return held.get() == channel; });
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

void DecodeThread::run() {
  std::vector<std::shared_ptr<Channel>> work;
  std::unique_lock lock(mutex_);
  while (!quit_) {
    kicked_ = false;
    work = channels_;
    lock.unlock();
    const std::size_t limit = bufferFrames_.load(std::memory_order_relaxed);
    bool waiting = false;
    for (const auto& channel : work) {
      waiting |= channel->fill(limit) == Channel::Fill::Waiting;
    }
    work.clear();  // a channel freed meanwhile goes here, off the GUI thread
    lock.lock();
    if (quit_ || kicked_) {
      continue;
    }
    // Wake again when about a quarter of the buffer has been played.
    const auto quarter = std::chrono::microseconds(limit * 1'000'000 / kOutputRate / 4);
    const auto sleep = waiting ? kWaitingRetry : std::max<std::chrono::microseconds>(quarter, kWaitingRetry);
    wakeUp_.wait_for(lock, sleep, [this] { return quit_ || kicked_; });
  }
}

}  // namespace tonaro::audiolib
