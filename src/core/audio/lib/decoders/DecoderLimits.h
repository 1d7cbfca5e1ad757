#pragma once

// Formats the library accepts from any decoder. Headers can claim anything;
// these bounds keep absurd values from reaching the resampler or sizing a
// buffer.

#include <cstddef>
#include <cstdint>

namespace tonaro::audiolib {

inline constexpr int kMinSourceRate = 1000;
inline constexpr int kMaxSourceRate = 768000;
inline constexpr int kMaxSourceChannels = 64;
// Modules are loaded whole into memory; larger files are refused.
inline constexpr std::uint64_t kMaxModuleBytes = 64ull * 1024 * 1024;

inline bool IsSupportedFormat(long long rate, long long channels) {
  return rate >= kMinSourceRate && rate <= kMaxSourceRate && channels >= 1 &&
         channels <= kMaxSourceChannels;
}

}  // namespace tonaro::audiolib
