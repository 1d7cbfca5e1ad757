#pragma once

// libcurl is loaded when the first network stream opens, not with the
// program: it and its TLS and authentication libraries would cost every
// start-up time and memory that only streams need. This unit defines the
// few curl_* functions the network code calls; each forwards to the loaded
// library. While libcurl cannot be loaded they fail as libcurl itself fails
// (no handle, CURLE_FAILED_INIT, CURLM_INTERNAL_ERROR), so a stream open
// fails cleanly and local files play as ever.

#include <string>
#include <vector>

namespace tonaro::audiolib {

// Loads libcurl and finds every function we call, once; later calls answer
// from the first. True when it is usable. Any thread.
bool EnsureCurlLoaded();

// Why libcurl could not be loaded; empty when it was, or was not tried yet.
std::string CurlLoadError();

// Tests: forgets the load (a loaded library stays mapped; its functions are
// no longer used) and tries `names` in order at the next use; empty: the
// usual names. No stream may be open while this is called.
void SetCurlLibraryNamesForTest(std::vector<std::string> names);

}  // namespace tonaro::audiolib
