// libsndfile is loaded at the first file that needs it (WAV, Opus and the other
// formats it reads), not with the program: it brings the FLAC, Opus, Vorbis
// and MPEG codecs, which the window does not need. Without it those files
// fail to open as any file no decoder takes; MPEG and Ogg Vorbis still play.

#include <sndfile.h>

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

// The functions the decoder calls. Without the library no file opens, so
// the others never see a file of theirs.
#define TONARO_SNDFILE_FUNCTIONS(FORWARD, TABLE)                                            \
  FORWARD(sf_, open_virtual, SNDFILE*,                                                      \
          (SF_VIRTUAL_IO * sfvirtual, int mode, SF_INFO* sfinfo, void* user_data),          \
          (sfvirtual, mode, sfinfo, user_data), nullptr)                                    \
  FORWARD(sf_, readf_float, sf_count_t, (SNDFILE * sndfile, float* ptr, sf_count_t frames), \
          (sndfile, ptr, frames), 0)                                                        \
  FORWARD(sf_, seek, sf_count_t, (SNDFILE * sndfile, sf_count_t frames, int whence),        \
          (sndfile, frames, whence), -1)                                                    \
  FORWARD(sf_, close, int, (SNDFILE * sndfile), (sndfile), SF_ERR_SYSTEM)

namespace tonaro::audiolib {

namespace {

TONARO_LAZY_TABLE(SndfileApi, TONARO_SNDFILE_FUNCTIONS);

platform::LazyTable<SndfileApi>& Sndfile() {
  static platform::LazyTable<SndfileApi> library(SndfileLibraryNames(),
                                                 "WAV and Opus files cannot be played");
  return library;
}

}  // namespace

platform::LazyLibrary& SndfileLibrary() { return Sndfile(); }

}  // namespace tonaro::audiolib

TONARO_LAZY_FORWARDERS(TONARO_SNDFILE_FUNCTIONS, tonaro::audiolib::Sndfile())
