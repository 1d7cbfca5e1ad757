#pragma once

// The output seam: what OutputDevice asks of the output it plays through.
// OutputDevice keeps what every output shares (which output, running or
// paused, held, suspended, the callback barrier); a driver only renders and
// answers the calls below. The drivers: SdlOutput (SDL2), PulseStream (our
// own PulseAudio stream), NullOutput (tests).
//
// Threads: OutputDevice calls every method below with its own lock held,
// from whichever thread called it (the GUI thread, the decode thread when
// it suspends). A driver renders on a thread of its own (SDL's audio
// thread, libpulse's loop) or, for the null output, on the thread of the
// test that moves it: it calls Mixer::render with the DeviceClock's time,
// into a buffer that the driver or its library owns (SDL's callback
// buffer, our own chunk for libpulse) and that the mixer writes only during
// the call. Rendering never waits on OutputDevice's lock.

#include <functional>
#include <memory>

#include "audio/lib/Mixer.h"
#include "audio/lib/output/DeviceClock.h"
#include "audio/lib/output/OutputClock.h"

namespace tonaro::audiolib {

// What a driver renders from: the mixer, and the clock the device timing
// reads (the driver stands it while held, see pauseLocked()). Both outlive
// every driver.
struct OutputFeed {
  Mixer& mixer;
  DeviceClock& clock;
};

class OutputDriver {
 public:
  // Closes the output. Blocks until a render in progress has returned; no
  // render starts after. Leaves the clock running.
  virtual ~OutputDriver() = default;

  // True for an output that stops at once keeping what it holds, and can
  // drop what it holds (a sound server's stream): pause, stop and seek are
  // heard at once. False for one that plays out what it was given (SDL):
  // dropLocked() does nothing there, and OutputDevice closes it, rather
  // than holds it, while nothing plays. Fixed for the driver's life.
  virtual bool holdsAndDrops() const = 0;
  // The output plays what it is given, or will by itself: a sound server's
  // stream stays alive while it waits for its server's first answer and
  // while it waits for a server that went away to come back (the clock
  // stands meanwhile; pause, drop and the rest are kept for it). False once
  // it cannot play any more (SDL's never turns false). Never blocks; any
  // thread. A driver that is not alive renders no more; OutputDevice
  // replaces it on the next resume.
  virtual bool alive() const = 0;
  // Runs `action` while no render runs and none can start; blocks until a
  // render in progress returns. The render thread is never inside it.
  virtual void exclusive(const std::function<void()>& action) = 0;
  // Inside exclusive(): stops taking frames (paused) or takes them again.
  // An output that holds stands the device clock while paused (nothing it
  // holds is heard) and asks for what it missed when it plays again.
  virtual void pauseLocked(bool paused) = 0;
  // Inside exclusive(): drops what the output holds and tells the mixer
  // (Mixer::dropQueued) that none of it is heard. Only where holdsAndDrops().
  virtual void dropLocked() = 0;
  // Plays at `gain` (the player's volume, an amplitude) itself and returns
  // true: a sound server's stream has the server apply it, so a change is
  // heard at once rather than behind all the server holds. False for an
  // output that leaves it to the mixer. Never blocks; any thread.
  virtual bool setGain(float /*gain*/) { return false; }
};

// Makes the drivers of one device: what OutputDevice::open() chose holds
// until release(); open() is called again after every suspend.
class OutputDrivers {
 public:
  virtual ~OutputDrivers() = default;

  // The clock every driver of these times by; lives as long as this.
  virtual const OutputClock& clock() const { return SteadyClock::Instance(); }
  // Chooses device `index` (0-based) or the default one (-1) for the
  // open() calls that follow. False, holding nothing, when there is no such
  // device. May block briefly (it may start a subsystem).
  virtual bool choose(int index) = 0;
  // Opens the chosen device, taking frames or paused. Null when it cannot
  // be opened now. Our own server stream waits on its server no longer
  // than about a frame: one that took the connection and has not answered
  // by then is waited for by the driver returned (see alive()). SDL's
  // drivers keep their own waits.
  virtual std::unique_ptr<OutputDriver> open(const OutputFeed& feed, bool paused) = 0;
  // Every driver is gone: lets go of what choose() took.
  virtual void release() = 0;
};

}  // namespace tonaro::audiolib
