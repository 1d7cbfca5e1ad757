#include "audio/lib/LibraryNames.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
}

namespace tonaro::audiolib {

std::vector<std::string> SdlLibraryNames() { return {"SDL2.dll"}; }

// The MinGW build's name; without a sound server the device opens through
// SDL, as anywhere.
std::vector<std::string> PulseLibraryNames() { return {"libpulse-0.dll"}; }

std::vector<std::string> SndfileLibraryNames() { return {"sndfile.dll", "libsndfile-1.dll"}; }

std::vector<std::string> OpenmptLibraryNames() { return {"libopenmpt.dll", "openmpt.dll"}; }

std::vector<std::string> CurlLibraryNames() {
  return {"libcurl.dll", "libcurl-x64.dll", "libcurl-4.dll"};
}

std::vector<std::string> OpusfileLibraryNames() { return {"libopusfile-0.dll", "opusfile.dll"}; }

std::vector<std::string> FlacLibraryNames() {
  return {"libFLAC.dll", "libFLAC-12.dll", "libFLAC-8.dll"};
}

// FFmpeg's Windows builds name their files by major version.
std::vector<std::string> AvutilLibraryNames() {
  return {"avutil-" + std::to_string(LIBAVUTIL_VERSION_MAJOR) + ".dll"};
}
std::vector<std::string> AvcodecLibraryNames() {
  return {"avcodec-" + std::to_string(LIBAVCODEC_VERSION_MAJOR) + ".dll"};
}
std::vector<std::string> AvformatLibraryNames() {
  return {"avformat-" + std::to_string(LIBAVFORMAT_VERSION_MAJOR) + ".dll"};
}

}  // namespace tonaro::audiolib
