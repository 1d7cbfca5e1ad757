#pragma once

// libpulse, loaded when the default device is first opened rather than
// linked: every library linked costs every start, and most runs on a
// machine without a sound server never need it.

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace tonaro::audiolib {

// The libpulse functions the output calls, as libpulse declares them.
struct PulseApi {
  decltype(&::pa_threaded_mainloop_new) threaded_mainloop_new = nullptr;
  decltype(&::pa_threaded_mainloop_free) threaded_mainloop_free = nullptr;
  decltype(&::pa_threaded_mainloop_start) threaded_mainloop_start = nullptr;
  decltype(&::pa_threaded_mainloop_stop) threaded_mainloop_stop = nullptr;
  decltype(&::pa_threaded_mainloop_lock) threaded_mainloop_lock = nullptr;
  decltype(&::pa_threaded_mainloop_unlock) threaded_mainloop_unlock = nullptr;
  decltype(&::pa_threaded_mainloop_wait) threaded_mainloop_wait = nullptr;
  decltype(&::pa_threaded_mainloop_signal) threaded_mainloop_signal = nullptr;
  decltype(&::pa_threaded_mainloop_get_api) threaded_mainloop_get_api = nullptr;
  decltype(&::pa_context_new) context_new = nullptr;
  decltype(&::pa_context_unref) context_unref = nullptr;
  decltype(&::pa_context_connect) context_connect = nullptr;
  decltype(&::pa_context_disconnect) context_disconnect = nullptr;
  decltype(&::pa_context_get_state) context_get_state = nullptr;
  decltype(&::pa_context_set_state_callback) context_set_state_callback = nullptr;
  decltype(&::pa_stream_new) stream_new = nullptr;
  decltype(&::pa_stream_unref) stream_unref = nullptr;
  decltype(&::pa_stream_connect_playback) stream_connect_playback = nullptr;
  decltype(&::pa_stream_disconnect) stream_disconnect = nullptr;
  decltype(&::pa_stream_get_state) stream_get_state = nullptr;
  decltype(&::pa_stream_set_state_callback) stream_set_state_callback = nullptr;
  decltype(&::pa_stream_set_write_callback) stream_set_write_callback = nullptr;
  decltype(&::pa_stream_writable_size) stream_writable_size = nullptr;
  decltype(&::pa_stream_write) stream_write = nullptr;
  decltype(&::pa_stream_cork) stream_cork = nullptr;
  decltype(&::pa_stream_flush) stream_flush = nullptr;
  decltype(&::pa_stream_get_buffer_attr) stream_get_buffer_attr = nullptr;
  decltype(&::pa_operation_unref) operation_unref = nullptr;
};

// Loads libpulse on the first call; null when it cannot be loaded or lacks
// a function. Any thread; the table lives until the process ends.
const PulseApi* LoadPulse();

}  // namespace tonaro::audiolib
