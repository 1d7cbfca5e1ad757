// FFmpeg's libavutil, libavcodec and libavformat are loaded at the first AAC
// (or ALAC) file or AAC station, not with the program; each has its unit.
// Without them those formats fail to open as any file no decoder takes, and
// everything else plays.

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions of libavutil the AAC decoders call.
#define TONARO_AVUTIL_FUNCTIONS(FORWARD, TABLE)                   \
  FORWARD(av_, log_set_level, void, (int level), (level), void()) \
  FORWARD(av_, malloc, void*, (size_t size), (size), nullptr)     \
  FORWARD(av_, free, void, (void* ptr), (ptr), void())            \
  FORWARD(av_, frame_alloc, AVFrame*, (void), (), nullptr)        \
  FORWARD(av_, frame_free, void, (AVFrame * *frame), (frame), void())

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(AvutilApi, TONARO_AVUTIL_FUNCTIONS);

platform::LazyTable<AvutilApi>& Avutil() {
  static platform::LazyTable<AvutilApi> library(AvutilLibraryNames(),
                                                "AAC and M4A cannot be played");
  return library;
}

}  // namespace

platform::LazyLibrary& AvutilLibrary() { return Avutil(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_AVUTIL_FUNCTIONS, tonaro::audiolib::Avutil())
