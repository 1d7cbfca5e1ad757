#pragma once

// A bounded byte queue between the network thread (writer) and the stream's
// decode thread (reader). A full queue makes the writer wait, which holds the
// transfer back instead of letting memory grow.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tonaro::audiolib {

class ByteFifo {
 public:
  explicit ByteFifo(std::size_t capacity);

  // Queues all of `data`, waiting while the queue is full. False when the
  // queue was aborted first.
  bool push(const char* data, std::size_t size);

  // Waits for bytes and moves up to `max` of them to `out`. 0 means no more
  // will come: the writer finished and everything was read, or abort().
  std::size_t pop(char* out, std::size_t max);

  // The writer has nothing more; readers get what is queued, then 0.
  void finish();
  // Wakes and stops both sides for good.
  void abort();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> ring_;
  std::size_t head_ = 0;  // next byte to read
  std::size_t size_ = 0;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace tonaro::audiolib
