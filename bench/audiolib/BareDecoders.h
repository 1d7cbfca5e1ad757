#pragma once

// Each decoder library used directly, decoding a whole file: the yardstick
// for the library's own path.

#include <cstdint>
#include <string>

namespace tonaro::bench {

// Frames decoded; 0 on failure.
std::uint64_t BareMpg123(const std::string& path);
std::uint64_t BareVorbisfile(const std::string& path);
std::uint64_t BareSndfile(const std::string& path);
std::uint64_t BareOpenmpt(const std::string& path);

}  // namespace tonaro::bench
