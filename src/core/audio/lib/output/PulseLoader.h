#pragma once

// libpulse, loaded when the default device is first opened rather than
// linked: every library linked costs every start, and most runs on a
// machine without a sound server never need it. Called through its table,
// `api->stream_write(...)`, not through forwarders.

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include "platform/LazyLibrary.h"

// The libpulse functions the output calls.
#define TONARO_PULSE_FUNCTIONS(FORWARD, TABLE) \
  TABLE(pa_, threaded_mainloop_new)            \
  TABLE(pa_, threaded_mainloop_free)           \
  TABLE(pa_, threaded_mainloop_start)          \
  TABLE(pa_, threaded_mainloop_stop)           \
  TABLE(pa_, threaded_mainloop_lock)           \
  TABLE(pa_, threaded_mainloop_unlock)         \
  TABLE(pa_, threaded_mainloop_wait)           \
  TABLE(pa_, threaded_mainloop_signal)         \
  TABLE(pa_, threaded_mainloop_get_api)        \
  TABLE(pa_, context_new)                      \
  TABLE(pa_, context_unref)                    \
  TABLE(pa_, context_connect)                  \
  TABLE(pa_, context_disconnect)               \
  TABLE(pa_, context_get_state)                \
  TABLE(pa_, context_set_state_callback)       \
  TABLE(pa_, context_set_sink_input_volume)    \
  TABLE(pa_, stream_new)                       \
  TABLE(pa_, stream_unref)                     \
  TABLE(pa_, stream_connect_playback)          \
  TABLE(pa_, stream_disconnect)                \
  TABLE(pa_, stream_get_state)                 \
  TABLE(pa_, stream_set_state_callback)        \
  TABLE(pa_, stream_set_write_callback)        \
  TABLE(pa_, stream_writable_size)             \
  TABLE(pa_, stream_write)                     \
  TABLE(pa_, stream_cork)                      \
  TABLE(pa_, stream_flush)                     \
  TABLE(pa_, stream_get_buffer_attr)           \
  TABLE(pa_, stream_get_index)                 \
  TABLE(pa_, cvolume_set)                      \
  TABLE(pa_, sw_volume_from_linear)            \
  TABLE(pa_, operation_unref)

namespace tonaro::audiolib {

// Those functions, typed as libpulse declares them, named without "pa_".
TONARO_LAZY_TABLE(PulseApi, TONARO_PULSE_FUNCTIONS);

// Loads libpulse on the first call; null when it cannot be loaded or lacks
// a function (PulseLibrary() in LoadedLibraries.h says why). Any thread; a
// table handed out lives until the process ends.
const PulseApi* LoadPulse();

}  // namespace tonaro::audiolib
