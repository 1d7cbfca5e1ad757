#pragma once

// The one thread that keeps every channel's ring buffer filled. It sleeps on
// a condition variable while the buffers are full and wakes a few times per
// buffer length, or at once when told (a new channel, a seek, play).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/lib/Channel.h"

namespace tonaro::audiolib {

class DecodeThread {
 public:
  explicit DecodeThread(std::size_t bufferFrames);
  ~DecodeThread();
  DecodeThread(const DecodeThread&) = delete;
  DecodeThread& operator=(const DecodeThread&) = delete;

  void add(std::shared_ptr<Channel> channel);
  // The thread may still hold the channel for the fill in progress; it lets
  // it go right after.
  void remove(const Channel* channel);
  void setBufferFrames(std::size_t frames);
  void wake();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wakeUp_;
  std::vector<std::shared_ptr<Channel>> channels_;
  bool kicked_ = false;
  bool quit_ = false;
  std::atomic<std::size_t> bufferFrames_;
  std::thread thread_;
};

}  // namespace tonaro::audiolib
