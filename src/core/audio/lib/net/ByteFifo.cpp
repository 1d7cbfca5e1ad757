/*
 * A ring of chars guarded by one mutex, with one condition variable that each change signals, so
 * that push, pop, endSegment, finish and abort wake every waiter. pushed_ and popped_ only ever
 * grow. borders_ holds pushed_ values, which pop compares with popped_ to stop at a border.
 */
#include "audio/lib/net/ByteFifo.h"

#include <algorithm>

namespace tonaro::audiolib {

ByteFifo::ByteFifo(std::size_t capacity) : ring_(capacity) {}

bool ByteFifo::push(const char* data, std::size_t size) {
  std::unique_lock lock(mutex_);
  while (size > 0) {
    changed_.wait(lock, [&] { return aborted_ || size_ < ring_.size(); });
    if (aborted_) return false;
    std::size_t tail = (head_ + size_) % ring_.size();
    // Copies at most the free space and the run up to the ring's end, so a write that wraps takes
    // two passes.
    std::size_t n = std::min({size, ring_.size() - size_, ring_.size() - tail});
    std::copy_n(data, n, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
    data += n;
    size -= n;
    size_ += n;
    pushed_ += n;
    changed_.notify_all();
  }
  return true;
}

std::uint64_t ByteFifo::endSegment() {
  std::lock_guard lock(mutex_);
  // A segment without bytes needs no border: the next connection goes on in it.
  if (pushed_ > segmentStart_) {
    borders_.push_back(pushed_);
    segmentStart_ = pushed_;
    ++segments_;
    changed_.notify_all();
  }
  return segments_;
}

std::size_t ByteFifo::pop(char* out, std::size_t max) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return aborted_ || finished_ || size_ > 0 || atBorder(); });
  if (aborted_) return 0;
  std::size_t limit = max;
  if (!borders_.empty())
    limit = static_cast<std::size_t>(std::min<std::uint64_t>(max, borders_.front() - popped_));
  std::size_t done = 0;
  while (done < limit && size_ > 0) {
    const std::size_t n = std::min({limit - done, size_, ring_.size() - head_});
    std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(head_), n, out + done);
    done += n;
    head_ = (head_ + n) % ring_.size();
    size_ -= n;
  }
  popped_ += done;
  changed_.notify_all();
  return done;
}

bool ByteFifo::nextSegment() {
  std::lock_guard lock(mutex_);
  // Only a reader standing exactly on the front border may drop it.
  if (aborted_ || !atBorder()) return false;
  borders_.pop_front();
  return true;
}

void ByteFifo::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void ByteFifo::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  changed_.notify_all();
}

}  // namespace tonaro::audiolib
