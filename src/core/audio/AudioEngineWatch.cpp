// The end-of-track watch and the timer that runs it.
//
// A timer that ticks every millisecond costs several percent of a core for
// nothing. Instead the single-shot WatchTimer is armed from the time left
// until the end can be reached (length - 50 ms - position): a coarse timer
// while that is far, capped at a second so a source that plays faster than
// real time is still checked often; a precise one for the last stretch; and
// it re-checks on every wake, so the end is found within a millisecond or two
// of being reached. Nothing is armed while nothing can finish: stopped,
// paused or finished (only an operation moves such a channel, and every
// operation wakes the watch).
//
// A network stream's position and length tell nothing of its end (a live
// stream has no length), so for one the watch asks the library whether the
// channel has ended for good (the station went away and did not come back),
// on a coarse timer: nothing is due at a known time, and a stream that ends
// may show "Stop" a fraction of a second late.

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <algorithm>

#include "audio/AudioEngine.h"
#include "text/AsciiText.h"

namespace tonaro {

namespace {

// The watch reports the end this long before the length.
constexpr std::int32_t kEndMarginMs = 50;
// Below this much time left, sleep on a precise timer.
constexpr std::int32_t kPreciseWithinMs = 40;
// The longest sleep while a local track plays.
constexpr std::int32_t kMaxSleepMs = 1000;
// How often the library is asked whether a playing network stream has ended.
constexpr std::int32_t kStreamCheckMs = 500;
// How often a pending connection is looked at: its stream starts playing
// when the watch finds it made.
constexpr std::int32_t kConnectCheckMs = 40;

}  // namespace

bool TAudioEngine::SourceIsUrl() const {
  const std::string upper = ascii::Upper(FileName);
  return upper.find("HTTP://") != std::string::npos ||
         upper.find("HTTPS://") != std::string::npos || upper.find("FTP://") != std::string::npos;
}

void TAudioEngine::CheckTrackEnd() {
  if (connecting_) {
    FollowConnect();
    // Made: the stream is checked like any other from now on.
    if (connecting_ || Channel == 0) return;
  }
  if (SourceIsUrl()) {
    if (State != asStopped && library_.ChannelHasEnded(Channel)) Finish();
    return;
  }
  if (GetPosition() >= GetLength() - kEndMarginMs && State != asStopped) Finish();
}

void TAudioEngine::Finish() {
  // Only a track that played to its end is news; one finished again (a
  // seek, a pause at the end) is not.
  const bool reachedWhilePlaying = State == asPlaying;
  Stop();
  State = asFinished;
  if (reachedWhilePlaying && trackEndHandler_) trackEndHandler_();
}

void TAudioEngine::ArmWatch(int milliseconds, bool precise) {
  // Without an event loop on this thread a timer can never fire.
  if (!QAbstractEventDispatcher::instance(WatchTimer->thread())) return;
  WatchTimer->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  WatchTimer->start(milliseconds);
}

void TAudioEngine::WakeWatch() {
  if (!WatchTimer) return;  // during construction
  if (State == asStopped && !connecting_) {
    WatchTimer->stop();
    return;
  }
  ArmWatch(0, true);
}

void TAudioEngine::OnWatchTimer() {
  CheckTrackEnd();
  ScheduleWatch();
}

void TAudioEngine::ScheduleWatch() {
  // Also while paused: the connection goes on, and its failure shows.
  if (connecting_) {
    ArmWatch(kConnectCheckMs, false);
    return;
  }
  if (State != asPlaying) {
    WatchTimer->stop();
    return;
  }
  if (SourceIsUrl()) {
    ArmWatch(kStreamCheckMs, false);
    return;
  }
  const std::int32_t left = GetLength() - kEndMarginMs - GetPosition();
  if (left <= kPreciseWithinMs) {
    ArmWatch(std::max(left, 0), true);
    return;
  }
  // A coarse timer may fire up to 5 % late: wake early enough to switch to
  // the precise one before the end.
  const std::int32_t lead = kPreciseWithinMs / 2 + left / 16;
  ArmWatch(std::min(left - lead, kMaxSleepMs), false);
}

}  // namespace tonaro
