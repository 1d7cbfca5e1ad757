#pragma once

// The file extensions the player opens, in the order the open dialog lists
// them: streams first, then tracker modules, then the formats that came
// later (FLAC, Opus, Ogg audio), which have a filter pair of their own after
// the dialog's other pairs. Upper case with the dot, as compared against
// ascii::Upper(ExtensionOf(name)).

#include <array>
#include <cstddef>
#include <string_view>

namespace tonaro {

inline constexpr std::array<std::string_view, 5> kStreamExtensions = {".MP1", ".MP2", ".MP3",
                                                                      ".WAV", ".OGG"};
inline constexpr std::array<std::string_view, 7> kTrackerExtensions = {
    ".MOD", ".S3M", ".IT", ".UMX", ".MO3", ".MTM", ".XM"};
// ".OGA" is any Ogg audio, told apart by content.
inline constexpr std::array<std::string_view, 3> kMoreExtensions = {".FLAC", ".OPUS", ".OGA"};

namespace extensions_detail {
template <std::size_t A, std::size_t B, std::size_t C>
constexpr std::array<std::string_view, A + B + C> Join(const std::array<std::string_view, A>& a,
                                                       const std::array<std::string_view, B>& b,
                                                       const std::array<std::string_view, C>& c) {
  std::array<std::string_view, A + B + C> all{};
  std::size_t at = 0;
  for (std::string_view e : a) all[at++] = e;
  for (std::string_view e : b) all[at++] = e;
  for (std::string_view e : c) all[at++] = e;
  return all;
}
}  // namespace extensions_detail

inline constexpr auto kPlayableExtensions =
    extensions_detail::Join(kStreamExtensions, kTrackerExtensions, kMoreExtensions);

}  // namespace tonaro
