#include "audio/lib/output/PulseLoader.h"

#include <iterator>

#include "audio/lib/LoadedLibraries.h"

namespace tonaro::audiolib {

namespace {

constexpr const char* kSymbols[] = {
#define TONARO_PULSE_SYMBOL(name) "pa_" #name,
    TONARO_PULSE_FUNCTIONS(TONARO_PULSE_SYMBOL)
#undef TONARO_PULSE_SYMBOL
};

const PulseApi* Load() {
  void* const* functions = PulseLibrary().Functions();
  if (functions == nullptr) return nullptr;
  auto* api = new PulseApi;  // kept for the process: its threads may still run
  std::size_t index = 0;
#define TONARO_PULSE_TAKE(name) api->name = reinterpret_cast<decltype(api->name)>(functions[index++]);
  TONARO_PULSE_FUNCTIONS(TONARO_PULSE_TAKE)
#undef TONARO_PULSE_TAKE
  return api;
}

}  // namespace

platform::LazyLibrary& PulseLibrary() {
  static platform::LazyLibrary library({"libpulse.so.0"}, kSymbols, std::size(kSymbols),
                                       "the sound server is reached through SDL instead");
  return library;
}

const PulseApi* LoadPulse() {
  static const PulseApi* const api = Load();
  return api;
}

}  // namespace tonaro::audiolib
