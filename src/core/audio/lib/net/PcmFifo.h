#pragma once

// Decoded audio of a network stream, waiting for the library's decode thread.
// The stream's own decoder thread pushes chunks (which may change format in a
// chained Ogg stream); read() takes frames without ever waiting. The queue is
// bounded: a full queue makes the pusher wait.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "audio/lib/Decoder.h"

namespace tonaro::audiolib {

class PcmFifo {
 public:
  explicit PcmFifo(std::size_t maxSamples);

  // Queues `frames` interleaved frames of `format`, waiting while the queue
  // is full. False when aborted.
  bool push(SourceFormat format, const float* samples, std::size_t frames);

  // Format of the frames that pop() gives next (the last one seen when empty).
  SourceFormat format() const;

  // Moves up to maxFrames frames of format() to `out`; never waits.
  ReadResult pop(float* out, std::size_t maxFrames);

  void finish();  // no more chunks will come
  void abort();   // wakes a waiting pusher for good

  bool empty() const;

 private:
  struct Chunk {
    SourceFormat format;
    std::vector<float> samples;
    std::size_t used = 0;  // samples already popped
  };
  mutable std::mutex mutex_;
  std::condition_variable space_;
  std::deque<Chunk> chunks_;
  std::size_t queuedSamples_ = 0;
  std::size_t maxSamples_;
  SourceFormat lastFormat_;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace tonaro::audiolib
