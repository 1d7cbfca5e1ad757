/*
 * Provides a test output whose driver renders one period at a time from the mixer into its own
 * chunk and hands it to the owning NullOutput, which counts every period and keeps those that are
 * not all silence. Timed, the test's takePeriod() renders through the live driver while holding
 * the owner's mutex; untimed, each driver renders in a loop on a thread of its own. The owner's
 * mutex is always taken before a driver's own, the order takePeriod() and ~Driver use. Pause and
 * drop reach the device clock and mixer only when holdsAndDrops is set.
 */
#include "audio/lib/output/NullOutput.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "audio/lib/Boundary.h"

namespace tonaro::audiolib {

class NullOutput::Driver final : public OutputDriver {
 public:
  Driver(NullOutput& owner, const OutputFeed& feed, bool paused)
      : owner_(owner), feed_(feed), chunk_(2 * owner.settings_.periodFrames), paused_(paused) {
    // Opened paused, the clock must stand from the start: pauseLocked(true) would return at once,
    // since paused_ already equals it.
    if (paused && holdsAndDrops()) {
      feed_.clock.stand();
    }
    if (owner_.settings_.untimed) {
      thread_ = std::thread([this] {
        GuardBoundary("null output", [this] {
          // Runs until the destructor sets quit_.
          while (!quit_.load()) {
            // Silence (nothing plays) is taken more calmly: a busy loop
            // would only burn a core.
            if (!render()) {
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
          }
        });
      });
    }
  }
  ~Driver() override {
    // The thread is stopped and joined before the driver is unlinked, so no render of this driver
    // runs after the destructor goes on.
    quit_.store(true);
    if (thread_.joinable()) {
      thread_.join();
    }
    {
      std::lock_guard lock(owner_.mutex_);  // waits for takePeriod()
      // Only this driver is unlinked: a driver opened later stays live.
      if (owner_.live_ == this) {
        owner_.live_ = nullptr;
      }
    }
    // Leaves the clock running, as every driver must; if it never stood, run() returns without a
    // change.
    feed_.clock.run();
  }

  bool holdsAndDrops() const override { return owner_.settings_.holdsAndDrops; }
  bool alive() const override { return !gone_.load(); }
  void exclusive(const std::function<void()>& action) override {
    std::lock_guard lock(mutex_);
    action();
  }
  void pauseLocked(bool paused) override {
    // Repeats are ignored, so each stand() is matched by at most one run().
    if (paused == paused_ || !alive()) {
      return;
    }
    paused_ = paused;
    if (holdsAndDrops()) {
      if (paused) {
        feed_.clock.stand();
      } else {
        feed_.clock.run();
      }
    }
  }
  void dropLocked() override {
    if (holdsAndDrops() && alive()) {
      // The clock's time lets the mixer count nothing queued from now on as heard.
      feed_.mixer.dropQueued(feed_.clock.now());
    }
  }

  // After this, render() takes nothing and alive() is false, so OutputDevice replaces the driver
  // on the next resume.
  void goAway() { gone_.store(true); }
  // One period, unless paused or gone. False when it took none or only
  // silence.
  bool render() {
    std::lock_guard lock(mutex_);
    if (paused_ || !alive()) {
      return false;
    }
    const std::size_t frames = owner_.settings_.periodFrames;
    // As a real output's callback: what throws there is heard as silence.
    if (!GuardRepeatedBoundary("sound output", toldFailure_, [&] {
          feed_.mixer.render(chunk_.data(), frames, feed_.clock.now(),
                             owner_.settings_.latencyFrames);
        })) {
      std::fill(chunk_.begin(), chunk_.end(), 0.0f);
    }
    // False for an all-silent period, which makes the untimed loop sleep.
    return owner_.taking(chunk_.data(), frames);
  }

 private:
  NullOutput& owner_;
  OutputFeed feed_;
  std::vector<float> chunk_;
  std::mutex mutex_;
  bool paused_;  // under mutex_
  std::atomic<bool> gone_{false};
  std::atomic<bool> quit_{false};
  std::atomic<bool> toldFailure_{false};
  std::thread thread_;
};

NullOutput::NullOutput(NullOutputSettings settings) : settings_(settings) {}

NullOutput::~NullOutput() = default;

const OutputClock& NullOutput::clock() const {
  // Untimed, the thread renders freely and times by the steady clock; timed, by the clock the test
  // moves.
  return settings_.untimed ? static_cast<const OutputClock&>(SteadyClock::Instance()) : clock_;
}

// One device: only index 0 or the default (-1) is accepted.
bool NullOutput::choose(int index) { return index == -1 || index == 0; }

std::unique_ptr<OutputDriver> NullOutput::open(const OutputFeed& feed, bool paused) {
  // A refused open is not counted in opens_.
  if (cannotOpen_.load()) {
    return nullptr;
  }
  ++opens_;
  auto driver = std::make_unique<Driver>(*this, feed, paused);
  std::lock_guard lock(mutex_);
  // An untimed driver's thread may already render before this; it does not need live_.
  live_ = driver.get();
  return driver;
}

bool NullOutput::takePeriod() {
  // True only when render() reached taking(): a paused, gone or closed output leaves periods_ as
  // it was, while an all-silent period still counts.
  const std::uint64_t before = periods_.load();
  std::lock_guard lock(mutex_);
  if (live_ != nullptr) {
    live_->render();
  }
  return periods_.load() != before;
}

void NullOutput::goAway() {
  std::lock_guard lock(mutex_);
  if (live_ != nullptr) {
    live_->goAway();
  }
}

bool NullOutput::isOpen() const {
  std::lock_guard lock(mutex_);
  return live_ != nullptr && live_->alive();
}

std::vector<float> NullOutput::sound() const {
  std::lock_guard lock(takenMutex_);
  return sound_;
}

bool NullOutput::taking(const float* stereo, std::size_t frames) {
  periods_.fetch_add(1);
  // Silence counts in periods_ but is not added to sound_.
  if (std::all_of(stereo, stereo + 2 * frames, [](float sample) { return sample == 0.0f; })) {
    return false;
  }
  // A lock of its own: the untimed thread calls this without the owner's mutex.
  std::lock_guard lock(takenMutex_);
  sound_.insert(sound_.end(), stereo, stereo + 2 * frames);
  return true;
}

}  // namespace tonaro::audiolib
