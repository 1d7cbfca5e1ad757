// libsndfile is loaded at the first file that needs it (WAV and the other
// formats it reads), not with the program: it brings the FLAC, Opus, Vorbis
// and MPEG codecs, which the window does not need. Without it those files
// fail to open as any file no decoder takes; MPEG and Ogg Vorbis still play.

#include <sndfile.h>

#include <iterator>

#include "audio/lib/LoadedLibraries.h"

namespace {

// The functions the decoder calls; the forwarders below index this.
enum SndfileFunction { kOpenVirtual, kReadfFloat, kSeek, kClose, kSndfileFunctions };
constexpr const char* kSymbols[kSndfileFunctions] = {"sf_open_virtual", "sf_readf_float", "sf_seek",
                                                     "sf_close"};

#if defined(_WIN32)
const char* const kNames[] = {"sndfile.dll", "libsndfile-1.dll"};
#else
const char* const kNames[] = {"libsndfile.so.1"};
#endif

}  // namespace

namespace tonaro::audiolib {

platform::LazyLibrary& SndfileLibrary() {
  static platform::LazyLibrary library({std::begin(kNames), std::end(kNames)}, kSymbols,
                                       kSndfileFunctions, "WAV files cannot be played");
  return library;
}

}  // namespace tonaro::audiolib

namespace {

template <typename F>
F Real(SndfileFunction function) {
  return tonaro::audiolib::SndfileLibrary().Function<F>(function);
}

}  // namespace

// The forwarders. Each loads libsndfile at its first use; without it no file
// opens, so the others never see a file of theirs.
extern "C" {

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* sfvirtual, int mode, SF_INFO* sfinfo, void* user_data) {
  const auto real = Real<decltype(&::sf_open_virtual)>(kOpenVirtual);
  return real != nullptr ? real(sfvirtual, mode, sfinfo, user_data) : nullptr;
}

sf_count_t sf_readf_float(SNDFILE* sndfile, float* ptr, sf_count_t frames) {
  const auto real = Real<decltype(&::sf_readf_float)>(kReadfFloat);
  return real != nullptr ? real(sndfile, ptr, frames) : 0;
}

sf_count_t sf_seek(SNDFILE* sndfile, sf_count_t frames, int whence) {
  const auto real = Real<decltype(&::sf_seek)>(kSeek);
  return real != nullptr ? real(sndfile, frames, whence) : -1;
}

int sf_close(SNDFILE* sndfile) {
  const auto real = Real<decltype(&::sf_close)>(kClose);
  return real != nullptr ? real(sndfile) : SF_ERR_SYSTEM;
}

}  // extern "C"
