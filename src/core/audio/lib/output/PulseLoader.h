#pragma once

// libpulse, loaded when the default device is first opened rather than
// linked: every library linked costs every start, and most runs on a
// machine without a sound server never need it.

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace tonaro::audiolib {

// The libpulse functions the output calls, without their "pa_" prefix.
#define TONARO_PULSE_FUNCTIONS(X)                                                      \
  X(threaded_mainloop_new)                                                             \
  X(threaded_mainloop_free)                                                            \
  X(threaded_mainloop_start)                                                           \
  X(threaded_mainloop_stop)                                                            \
  X(threaded_mainloop_lock)                                                            \
  X(threaded_mainloop_unlock)                                                          \
  X(threaded_mainloop_wait)                                                            \
  X(threaded_mainloop_signal)                                                          \
  X(threaded_mainloop_get_api)                                                         \
  X(context_new)                                                                       \
  X(context_unref)                                                                     \
  X(context_connect)                                                                   \
  X(context_disconnect)                                                                \
  X(context_get_state)                                                                 \
  X(context_set_state_callback)                                                        \
  X(stream_new)                                                                        \
  X(stream_unref)                                                                      \
  X(stream_connect_playback)                                                           \
  X(stream_disconnect)                                                                 \
  X(stream_get_state)                                                                  \
  X(stream_set_state_callback)                                                         \
  X(stream_set_write_callback)                                                         \
  X(stream_writable_size)                                                              \
  X(stream_write)                                                                      \
  X(stream_cork)                                                                       \
  X(stream_flush)                                                                      \
  X(stream_get_buffer_attr)                                                            \
  X(operation_unref)

// Those functions, typed as libpulse declares them.
struct PulseApi {
#define TONARO_PULSE_MEMBER(name) decltype(&::pa_##name) name = nullptr;
  TONARO_PULSE_FUNCTIONS(TONARO_PULSE_MEMBER)
#undef TONARO_PULSE_MEMBER
};

// Loads libpulse on the first call; null when it cannot be loaded or lacks
// a function. Any thread; the table lives until the process ends.
const PulseApi* LoadPulse();

}  // namespace tonaro::audiolib
