// libopusfile is loaded at the first Ogg Opus station, not with the
// program. Without it those stations fail to open as any stream no decoder
// takes; local Opus files (libsndfile) and every other station still play.

#include <opusfile.h>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the Opus stream decoder calls.
#define TONARO_OPUSFILE_FUNCTIONS(FORWARD, TABLE)                                             \
  FORWARD(op_, open_callbacks, OggOpusFile*,                                                  \
          (void* stream, const OpusFileCallbacks* cb, const unsigned char* initial_data,      \
           size_t initial_bytes, int* error),                                                 \
          (stream, cb, initial_data, initial_bytes, error), nullptr)                          \
  FORWARD(op_, read_float, int, (OggOpusFile * of, float* pcm, int buf_size, int* li),        \
          (of, pcm, buf_size, li), OP_EFAULT)                                                 \
  FORWARD(op_, head, const OpusHead*, (const OggOpusFile* of, int li), (of, li), nullptr)     \
  FORWARD(op_, tags, const OpusTags*, (const OggOpusFile* of, int li), (of, li), nullptr)     \
  FORWARD(op_, current_link, int, (const OggOpusFile* of), (of), OP_EINVAL)                   \
  FORWARD(op_, bitrate_instant, opus_int32, (OggOpusFile * of), (of), OP_EINVAL)              \
  FORWARD(op_, free, void, (OggOpusFile * of), (of), void())                                  \
  FORWARD(opus_, tags_query, const char*, (const OpusTags* tags, const char* tag, int count), \
          (tags, tag, count), nullptr)

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(OpusfileApi, TONARO_OPUSFILE_FUNCTIONS);

platform::LazyTable<OpusfileApi>& Opusfile() {
  static platform::LazyTable<OpusfileApi> library(OpusfileLibraryNames(),
                                                  "Ogg Opus streams cannot be played");
  return library;
}

}  // namespace

platform::LazyLibrary& OpusfileLibrary() { return Opusfile(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_OPUSFILE_FUNCTIONS, tonaro::audiolib::Opusfile())
