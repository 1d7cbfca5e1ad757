#pragma once

// A bounded byte queue between the network thread (writer) and the stream's
// decode thread (reader). A full queue makes the writer wait, which holds the
// transfer back instead of letting memory grow.
//
// The writer may mark a border between the bytes of one connection and the
// next (a stream that reconnected): the reader sees the end of one segment,
// so that it can start its codec afresh on the next.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace tonaro::audiolib {

class ByteFifo {
 public:
  explicit ByteFifo(std::size_t capacity);

  // Queues all of `data`, waiting while the queue is full. False when the
  // queue was aborted first.
  bool push(const char* data, std::size_t size);
  // Ends the current segment after the bytes queued so far, unless it holds
  // none. Returns the number of the segment that later pushes go to.
  std::uint64_t endSegment();

  // Waits for bytes and moves up to `max` of them to `out`, never across a
  // segment border. 0 means the segment is over: a border was reached, or
  // no more will come (the writer finished and everything was read, or
  // abort()).
  std::size_t pop(char* out, std::size_t max);
  // After pop() gave 0: passes the border and returns true when the reader
  // stands at one; false when the queue has ended.
  bool nextSegment();

  // The writer has nothing more; readers get what is queued, then 0.
  void finish();
  // Wakes and stops both sides for good.
  void abort();

 private:
  bool atBorder() const { return !borders_.empty() && borders_.front() == popped_; }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<char> ring_;
  std::size_t head_ = 0;  // next byte to read
  std::size_t size_ = 0;
  std::uint64_t pushed_ = 0;           // bytes ever queued
  std::uint64_t popped_ = 0;           // bytes ever taken
  std::deque<std::uint64_t> borders_;  // byte counts at which a segment ends
  std::uint64_t segmentStart_ = 0;     // pushed_ at the last border
  std::uint64_t segments_ = 0;         // borders ever made
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace tonaro::audiolib
