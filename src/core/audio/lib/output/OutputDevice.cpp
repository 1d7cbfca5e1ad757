/*
 * Drives one OutputDriver and keeps the state every output shares (open_, running_, held_, gain_)
 * under mutex_. open() chooses a device and opens a driver; suspendIf() and resume() close and
 * reopen it, or hold and unhold it; hold(), flush() and flushUnlessHeld() run an action inside the
 * driver's exclusive() and then pause or drop. Each driver call is made with mutex_ held, so the
 * device's lock always comes before the driver's.
 */
#include "audio/lib/output/OutputDevice.h"

namespace tonaro::audiolib {

OutputDevice::OutputDevice(Mixer& mixer, std::unique_ptr<OutputDrivers> drivers)
    : mixer_(mixer), drivers_(std::move(drivers)), clock_(drivers_->clock()) {}

OutputDevice::~OutputDevice() { close(); }

bool OutputDevice::open(int index) {
  std::lock_guard lock(mutex_);
  if (open_) {
    return false;
  }
  // A fresh open starts paused and not held.
  running_ = false;
  held_ = false;
  if (!drivers_->choose(index)) {
    return false;
  }
  if (!openOutput()) {
    // What choose() took is let go here; open_ stays false, so close() does not release it again.
    drivers_->release();
    return false;
  }
  open_ = true;
  return true;
}

bool OutputDevice::openOutput() {
  // Paused when stopped or held: running_ true and held_ false plays at once.
  driver_ = drivers_->open(OutputFeed{mixer_, clock_}, !running_ || held_);
  // Also with no driver: the mixer then applies the gain.
  routeGainLocked();
  return driver_ != nullptr;
}

void OutputDevice::setGain(float gain) {
  std::lock_guard lock(mutex_);
  gain_ = gain;
  routeGainLocked();
}

void OutputDevice::routeGainLocked() {
  // Where the driver applies it, the mixer renders at full scale: the
  // server scales all it holds as it plays it.
  const bool byDriver = driver_ != nullptr && driver_->setGain(gain_);
  // At gain 0.5 a server stream applies 0.5 and the mixer 1.0; a driver whose setGain() returns
  // false leaves 0.5 to the mixer.
  mixer_.setOutputGain(byDriver ? 1.0f : gain_);
}

bool OutputDevice::serverLive() const {
  return driver_ != nullptr && driver_->holdsAndDrops() && driver_->alive();
}

bool OutputDevice::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool OutputDevice::isActive() const {
  std::lock_guard lock(mutex_);
  return driver_ != nullptr && driver_->alive() && !held_;
}

bool OutputDevice::isServerStream() const {
  std::lock_guard lock(mutex_);
  return serverLive();
}

void OutputDevice::start() {
  std::lock_guard lock(mutex_);
  running_ = true;
  if (driver_ != nullptr && driver_->alive()) {
    // A held output stays paused until resume().
    driver_->exclusive([&] { driver_->pauseLocked(held_); });
  }
}

void OutputDevice::stop() {
  std::lock_guard lock(mutex_);
  running_ = false;
  if (driver_ != nullptr && driver_->alive()) {
    driver_->exclusive([&] { driver_->pauseLocked(true); });
  }
}

void OutputDevice::close() {
  std::lock_guard lock(mutex_);
  // All drivers are gone before release(), as OutputDrivers requires.
  driver_.reset();  // waits for a running callback
  if (open_) {
    drivers_->release();
  }
  open_ = false;
  running_ = false;
  held_ = false;
}

bool OutputDevice::suspendIf(const std::function<bool()>& idle) {
  std::lock_guard lock(mutex_);
  // A dead driver counts as suspended.
  if (driver_ != nullptr && !driver_->alive()) {
    driver_.reset();  // it cannot play any more: resume() opens another
    return true;
  }
  if (driver_ != nullptr && driver_->holdsAndDrops()) {
    // Held, the stream costs the server nothing. All it holds is heard or
    // silence (a pause holds it before this): dropped, the next sound
    // starts at once.
    if (!held_ && idle()) {
      held_ = true;
      driver_->exclusive([&] {
        driver_->pauseLocked(true);
        driver_->dropLocked();
      });
    }
    // True also when it was held before this call.
    return held_;
  }
  // idle() is not asked when there is no driver.
  if (driver_ != nullptr && idle()) {
    driver_.reset();  // waits for a running callback
  }
  return driver_ == nullptr;
}

bool OutputDevice::resume() {
  std::lock_guard lock(mutex_);
  if (!open_) {
    return false;
  }
  held_ = false;
  if (driver_ != nullptr && driver_->alive()) {
    if (driver_->holdsAndDrops()) {
      // Only a server stream was paused by holding; it plays again only if running_.
      driver_->exclusive([&] { driver_->pauseLocked(!running_); });
    }
    return true;
  }
  driver_.reset();
  // The new driver uses the earlier choice, paused unless running_.
  return openOutput();
}

void OutputDevice::hold(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  // held_ stays unset here, so suspendIf() can still close a driver that plays out.
  if (!serverLive()) {
    action();
    return;
  }
  held_ = true;
  driver_->exclusive([&] {
    action();
    driver_->pauseLocked(true);
  });
}

bool OutputDevice::flush(const std::function<void()>& action, bool thenHold) {
  std::lock_guard lock(mutex_);
  if (!serverLive()) {
    if (driver_ != nullptr) {
      driver_->exclusive(action);
    } else {
      action();
    }
    return false;
  }
  // A flush without thenHold keeps an earlier hold.
  held_ = held_ || thenHold;
  driver_->exclusive([&] {
    action();
    if (thenHold) {
      driver_->pauseLocked(true);
    }
    driver_->dropLocked();
  });
  return true;
}

void OutputDevice::flushUnlessHeld(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (!serverLive()) {
    action();
    return;
  }
  driver_->exclusive([&] {
    action();
    // A held output keeps what it holds for resume().
    if (!held_) {
      driver_->dropLocked();
    }
  });
}

void OutputDevice::runExclusive(const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  // With no driver, nothing renders, so the action runs directly.
  if (driver_ != nullptr) {
    driver_->exclusive(action);
  } else {
    action();
  }
}

}  // namespace tonaro::audiolib
