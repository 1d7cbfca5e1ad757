// libopenmpt is loaded at the first file that might be a module, not with
// the program: it brings its own codecs, which the window does not need.
// Without it modules fail to open; every other file still plays.

#include <libopenmpt/libopenmpt.h>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the module decoder calls. Without the library no module is
// created, so those taking one are never reached.
#define TONARO_OPENMPT_FUNCTIONS(FORWARD, TABLE)                                                 \
  FORWARD(openmpt_, probe_file_header_get_recommended_size, size_t, (void), (), 0)               \
  TABLE(openmpt_, probe_file_header)                                                             \
  TABLE(openmpt_, module_create_from_memory2)                                                    \
  FORWARD(openmpt_, module_destroy, void, (openmpt_module * mod), (mod), void())                 \
  FORWARD(openmpt_, module_set_repeat_count, int, (openmpt_module * mod, int32_t repeat_count),  \
          (mod, repeat_count), 0)                                                                \
  FORWARD(openmpt_, module_get_duration_seconds, double, (openmpt_module * mod), (mod), 0.0)     \
  FORWARD(openmpt_, module_set_position_seconds, double, (openmpt_module * mod, double seconds), \
          (mod, seconds), 0.0)                                                                   \
  FORWARD(openmpt_, module_read_interleaved_float_stereo, size_t,                                \
          (openmpt_module * mod, int32_t samplerate, size_t count, float* interleaved_stereo),   \
          (mod, samplerate, count, interleaved_stereo), 0)                                       \
  FORWARD(openmpt_, module_error_get_last, int, (openmpt_module * mod), (mod),                   \
          OPENMPT_ERROR_GENERAL)                                                                 \
  FORWARD(openmpt_, module_error_clear, void, (openmpt_module * mod), (mod), void())

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(OpenmptApi, TONARO_OPENMPT_FUNCTIONS);

platform::LazyTable<OpenmptApi>& Openmpt() {
  static platform::LazyTable<OpenmptApi> library(OpenmptLibraryNames(), "modules cannot be played");
  return library;
}

}  // namespace

platform::LazyLibrary& OpenmptLibrary() { return Openmpt(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_OPENMPT_FUNCTIONS, tonaro::audiolib::Openmpt())

// The two that report an error through their arguments say why they failed
// without the library too.
extern "C" {

int openmpt_probe_file_header(uint64_t flags, const void* data, size_t size, uint64_t filesize,
                              openmpt_log_func logfunc, void* loguser, openmpt_error_func errfunc,
                              void* erruser, int* error, const char** error_message) {
  const auto* table = LoadedTable();
  if (table == nullptr) {
    if (error != nullptr) *error = OPENMPT_ERROR_GENERAL;
    if (error_message != nullptr) *error_message = nullptr;
    return OPENMPT_PROBE_FILE_HEADER_RESULT_ERROR;
  }
  return table->probe_file_header(flags, data, size, filesize, logfunc, loguser, errfunc, erruser,
                                  error, error_message);
}

openmpt_module* openmpt_module_create_from_memory2(const void* filedata, size_t filesize,
                                                   openmpt_log_func logfunc, void* loguser,
                                                   openmpt_error_func errfunc, void* erruser,
                                                   int* error, const char** error_message,
                                                   const openmpt_module_initial_ctl* ctls) {
  const auto* table = LoadedTable();
  if (table == nullptr) {
    if (error != nullptr) *error = OPENMPT_ERROR_GENERAL;
    if (error_message != nullptr) *error_message = nullptr;
    return nullptr;
  }
  return table->module_create_from_memory2(filedata, filesize, logfunc, loguser, errfunc, erruser,
                                           error, error_message, ctls);
}

}  // extern "C"
