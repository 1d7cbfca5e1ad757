#include "audio/lib/LibraryNames.h"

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

}  // namespace tonaro::audiolib
