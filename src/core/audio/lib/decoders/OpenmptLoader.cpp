// libopenmpt is loaded at the first file that might be a module, not with
// the program: it brings its own codecs, which the window does not need.
// Without it modules fail to open; every other file still plays.

#include <libopenmpt/libopenmpt.h>

#include <iterator>

#include "audio/lib/LoadedLibraries.h"

namespace {

// The functions the module decoder calls; the forwarders below index this.
enum OpenmptFunction {
  kProbeRecommendedSize,
  kProbeFileHeader,
  kCreateFromMemory2,
  kDestroy,
  kSetRepeatCount,
  kGetDurationSeconds,
  kSetPositionSeconds,
  kReadInterleavedFloatStereo,
  kErrorGetLast,
  kErrorClear,
  kOpenmptFunctions
};
constexpr const char* kSymbols[kOpenmptFunctions] = {
    "openmpt_probe_file_header_get_recommended_size",
    "openmpt_probe_file_header",
    "openmpt_module_create_from_memory2",
    "openmpt_module_destroy",
    "openmpt_module_set_repeat_count",
    "openmpt_module_get_duration_seconds",
    "openmpt_module_set_position_seconds",
    "openmpt_module_read_interleaved_float_stereo",
    "openmpt_module_error_get_last",
    "openmpt_module_error_clear"};

#if defined(_WIN32)
const char* const kNames[] = {"libopenmpt.dll", "openmpt.dll"};
#else
const char* const kNames[] = {"libopenmpt.so.0"};
#endif

}  // namespace

namespace tonaro::audiolib {

platform::LazyLibrary& OpenmptLibrary() {
  static platform::LazyLibrary library({std::begin(kNames), std::end(kNames)}, kSymbols,
                                       kOpenmptFunctions, "modules cannot be played");
  return library;
}

}  // namespace tonaro::audiolib

namespace {

template <typename F>
F Real(OpenmptFunction function) {
  return tonaro::audiolib::OpenmptLibrary().Function<F>(function);
}

}  // namespace

// The forwarders. Each loads libopenmpt at its first use; without it no
// module is created, so those taking one are never reached.
extern "C" {

size_t openmpt_probe_file_header_get_recommended_size(void) {
  const auto real =
      Real<decltype(&::openmpt_probe_file_header_get_recommended_size)>(kProbeRecommendedSize);
  return real != nullptr ? real() : 0;
}

int openmpt_probe_file_header(uint64_t flags, const void* data, size_t size, uint64_t filesize,
                              openmpt_log_func logfunc, void* loguser, openmpt_error_func errfunc,
                              void* erruser, int* error, const char** error_message) {
  const auto real = Real<decltype(&::openmpt_probe_file_header)>(kProbeFileHeader);
  if (real == nullptr) {
    if (error != nullptr) *error = OPENMPT_ERROR_GENERAL;
    if (error_message != nullptr) *error_message = nullptr;
    return OPENMPT_PROBE_FILE_HEADER_RESULT_ERROR;
  }
  return real(flags, data, size, filesize, logfunc, loguser, errfunc, erruser, error,
              error_message);
}

openmpt_module* openmpt_module_create_from_memory2(const void* filedata, size_t filesize,
                                                   openmpt_log_func logfunc, void* loguser,
                                                   openmpt_error_func errfunc, void* erruser,
                                                   int* error, const char** error_message,
                                                   const openmpt_module_initial_ctl* ctls) {
  const auto real = Real<decltype(&::openmpt_module_create_from_memory2)>(kCreateFromMemory2);
  if (real == nullptr) {
    if (error != nullptr) *error = OPENMPT_ERROR_GENERAL;
    if (error_message != nullptr) *error_message = nullptr;
    return nullptr;
  }
  return real(filedata, filesize, logfunc, loguser, errfunc, erruser, error, error_message, ctls);
}

void openmpt_module_destroy(openmpt_module* mod) {
  if (const auto real = Real<decltype(&::openmpt_module_destroy)>(kDestroy)) real(mod);
}

int openmpt_module_set_repeat_count(openmpt_module* mod, int32_t repeat_count) {
  const auto real = Real<decltype(&::openmpt_module_set_repeat_count)>(kSetRepeatCount);
  return real != nullptr ? real(mod, repeat_count) : 0;
}

double openmpt_module_get_duration_seconds(openmpt_module* mod) {
  const auto real = Real<decltype(&::openmpt_module_get_duration_seconds)>(kGetDurationSeconds);
  return real != nullptr ? real(mod) : 0.0;
}

double openmpt_module_set_position_seconds(openmpt_module* mod, double seconds) {
  const auto real = Real<decltype(&::openmpt_module_set_position_seconds)>(kSetPositionSeconds);
  return real != nullptr ? real(mod, seconds) : 0.0;
}

size_t openmpt_module_read_interleaved_float_stereo(openmpt_module* mod, int32_t samplerate,
                                                    size_t count, float* interleaved_stereo) {
  const auto real =
      Real<decltype(&::openmpt_module_read_interleaved_float_stereo)>(kReadInterleavedFloatStereo);
  return real != nullptr ? real(mod, samplerate, count, interleaved_stereo) : 0;
}

int openmpt_module_error_get_last(openmpt_module* mod) {
  const auto real = Real<decltype(&::openmpt_module_error_get_last)>(kErrorGetLast);
  return real != nullptr ? real(mod) : OPENMPT_ERROR_GENERAL;
}

void openmpt_module_error_clear(openmpt_module* mod) {
  if (const auto real = Real<decltype(&::openmpt_module_error_clear)>(kErrorClear)) real(mod);
}

}  // extern "C"
