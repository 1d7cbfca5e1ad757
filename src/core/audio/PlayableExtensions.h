#pragma once

// The file extensions the player opens, in the order the open dialog lists
// them: streams first, then tracker modules. Upper case with the dot, as
// compared against ascii::Upper(ExtensionOf(name)).

#include <array>
#include <string_view>

namespace tonaro {

inline constexpr std::array<std::string_view, 5> kStreamExtensions = {".MP1", ".MP2", ".MP3",
                                                                      ".WAV", ".OGG"};
inline constexpr std::array<std::string_view, 7> kTrackerExtensions = {
    ".MOD", ".S3M", ".IT", ".UMX", ".MO3", ".MTM", ".XM"};
inline constexpr std::array<std::string_view, 12> kPlayableExtensions = {
    kStreamExtensions[0],  kStreamExtensions[1],  kStreamExtensions[2],  kStreamExtensions[3],
    kStreamExtensions[4],  kTrackerExtensions[0], kTrackerExtensions[1], kTrackerExtensions[2],
    kTrackerExtensions[3], kTrackerExtensions[4], kTrackerExtensions[5], kTrackerExtensions[6]};

}  // namespace tonaro
