/*
 * Resolves libpulse's functions into a PulseApi table at first use. LoadPulse() keeps the result
 * of a single Load() in a function-local static, so concurrent first callers wait for that one
 * attempt and every later call returns the same pointer: the table, or null for good when the
 * library is absent or any of its 28 functions is missing. The table is never freed.
 */
#include "audio/lib/output/PulseLoader.h"

#include <dlfcn.h>

namespace tonaro::audiolib {

namespace {

template <typename Function>
bool Find(void* library, const char* symbol, Function& function) {
  // dlsym's untyped result is cast to the exact libpulse type declared in PulseApi.
  function = reinterpret_cast<Function>(dlsym(library, symbol));
  return function != nullptr;
}

const PulseApi* Load() {
  // Lazy binding: only the functions called are ever resolved. Local: its
  // names must not stand in for anything else's.
  void* library = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  auto* api = new PulseApi;  // kept for the process: its threads may still run
  bool ok = Find(library, "pa_threaded_mainloop_new", api->threaded_mainloop_new);
  // Find comes first in each && so every lookup runs even after one fails; unlike the curl loader
  // no reason is recorded, only null returned.
  ok = Find(library, "pa_threaded_mainloop_free", api->threaded_mainloop_free) && ok;
  ok = Find(library, "pa_threaded_mainloop_start", api->threaded_mainloop_start) && ok;
  ok = Find(library, "pa_threaded_mainloop_stop", api->threaded_mainloop_stop) && ok;
  ok = Find(library, "pa_threaded_mainloop_lock", api->threaded_mainloop_lock) && ok;
  ok = Find(library, "pa_threaded_mainloop_unlock", api->threaded_mainloop_unlock) && ok;
  ok = Find(library, "pa_threaded_mainloop_wait", api->threaded_mainloop_wait) && ok;
  ok = Find(library, "pa_threaded_mainloop_signal", api->threaded_mainloop_signal) && ok;
  ok = Find(library, "pa_threaded_mainloop_get_api", api->threaded_mainloop_get_api) && ok;
  ok = Find(library, "pa_context_new", api->context_new) && ok;
  ok = Find(library, "pa_context_unref", api->context_unref) && ok;
  ok = Find(library, "pa_context_connect", api->context_connect) && ok;
  ok = Find(library, "pa_context_disconnect", api->context_disconnect) && ok;
  ok = Find(library, "pa_context_get_state", api->context_get_state) && ok;
  ok = Find(library, "pa_context_set_state_callback", api->context_set_state_callback) && ok;
  ok = Find(library, "pa_stream_new", api->stream_new) && ok;
  ok = Find(library, "pa_stream_unref", api->stream_unref) && ok;
  ok = Find(library, "pa_stream_connect_playback", api->stream_connect_playback) && ok;
  ok = Find(library, "pa_stream_disconnect", api->stream_disconnect) && ok;
  ok = Find(library, "pa_stream_get_state", api->stream_get_state) && ok;
  ok = Find(library, "pa_stream_set_state_callback", api->stream_set_state_callback) && ok;
  ok = Find(library, "pa_stream_set_write_callback", api->stream_set_write_callback) && ok;
  ok = Find(library, "pa_stream_writable_size", api->stream_writable_size) && ok;
  ok = Find(library, "pa_stream_write", api->stream_write) && ok;
  ok = Find(library, "pa_stream_cork", api->stream_cork) && ok;
  ok = Find(library, "pa_stream_flush", api->stream_flush) && ok;
  ok = Find(library, "pa_stream_get_buffer_attr", api->stream_get_buffer_attr) && ok;
  ok = Find(library, "pa_operation_unref", api->operation_unref) && ok;
  if (!ok) {
    delete api;
    return nullptr;  // an older libpulse than any this was written for
  }
  return api;
}

}  // namespace

const PulseApi* LoadPulse() {
  // Static initialisation runs once even with concurrent callers; a failed load is kept as null
  // and never retried.
  static const PulseApi* const api = Load();
  return api;
}

}  // namespace tonaro::audiolib
