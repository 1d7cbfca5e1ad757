/*
 * Keeps one lazily loaded libpulse for the process: LoadPulse() returns its function table,
 * PulseLibrary() the same object through its LazyLibrary base.
 */
#include "audio/lib/output/PulseLoader.h"

#include "audio/lib/LibraryNames.h"
#include "audio/lib/LoadedLibraries.h"

namespace tonaro::audiolib {

namespace {

platform::LazyTable<PulseApi>& Pulse() {
  static platform::LazyTable<PulseApi> library(PulseLibraryNames(),
                                               "the sound server is reached through SDL instead");
  return library;
}

}  // namespace

platform::LazyLibrary& PulseLibrary() { return Pulse(); }

const PulseApi* LoadPulse() { return Pulse().Get(); }

}  // namespace tonaro::audiolib
