#include "audio/lib/LibraryNames.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
}

namespace tonaro::audiolib {

std::vector<std::string> SdlLibraryNames() { return {"libSDL2-2.0.so.0"}; }

std::vector<std::string> PulseLibraryNames() { return {"libpulse.so.0"}; }

std::vector<std::string> SndfileLibraryNames() { return {"libsndfile.so.1"}; }

std::vector<std::string> OpenmptLibraryNames() { return {"libopenmpt.so.0"}; }

// Debian's libcurl is built against OpenSSL; the GnuTLS build has the same
// interface and serves as well when only it is installed.
std::vector<std::string> CurlLibraryNames() { return {"libcurl.so.4", "libcurl-gnutls.so.4"}; }

std::vector<std::string> OpusfileLibraryNames() { return {"libopusfile.so.0"}; }

// Debian 12's, then Debian 11's: the functions we call are the same in both.
std::vector<std::string> FlacLibraryNames() { return {"libFLAC.so.12", "libFLAC.so.8"}; }

std::vector<std::string> AvutilLibraryNames() {
  return {"libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)};
}
std::vector<std::string> AvcodecLibraryNames() {
  return {"libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)};
}
std::vector<std::string> AvformatLibraryNames() {
  return {"libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR)};
}

}  // namespace tonaro::audiolib
