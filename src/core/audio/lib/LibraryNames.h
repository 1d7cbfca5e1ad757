#pragma once

// The file names by which each library loaded at first use (see
// LoadedLibraries.h) is known on this platform, tried in order. Chosen by
// the build: LibraryNames_posix.cpp or LibraryNames_win.cpp.

#include <string>
#include <vector>

namespace tonaro::audiolib {

std::vector<std::string> SdlLibraryNames();
std::vector<std::string> PulseLibraryNames();
std::vector<std::string> SndfileLibraryNames();
std::vector<std::string> OpenmptLibraryNames();
std::vector<std::string> CurlLibraryNames();
std::vector<std::string> OpusfileLibraryNames();
std::vector<std::string> FlacLibraryNames();
// FFmpeg's, of the major versions our build's headers describe: their
// structures change between majors.
std::vector<std::string> AvutilLibraryNames();
std::vector<std::string> AvcodecLibraryNames();
std::vector<std::string> AvformatLibraryNames();

}  // namespace tonaro::audiolib
