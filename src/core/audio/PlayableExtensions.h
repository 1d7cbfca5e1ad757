#pragma once

// The file extensions the player opens, in the order the open dialog lists
// them: streams first, then tracker modules, then the formats that came
// later (FLAC, Opus, Ogg audio), which have a filter pair of their own after
// the dialog's other pairs. Upper case with the dot, as compared against
// ascii::Upper(ExtensionOf(name)).

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tonaro {

inline constexpr std::array<std::string_view, 5> kStreamExtensions = {".MP1", ".MP2", ".MP3",
                                                                      ".WAV", ".OGG"};
inline constexpr std::array<std::string_view, 7> kTrackerExtensions = {
    ".MOD", ".S3M", ".IT", ".UMX", ".MO3", ".MTM", ".XM"};
// ".OGA" is any Ogg audio, told apart by content.
inline constexpr std::array<std::string_view, 3> kMoreExtensions = {".FLAC", ".OPUS", ".OGA"};
// AAC in MP4 (and ALAC there), raw AAC: a filter pair of their own after the
// one above.
inline constexpr std::array<std::string_view, 4> kAacExtensions = {".M4A", ".M4B", ".MP4", ".AAC"};

namespace extensions_detail {
template <std::size_t... N>
constexpr std::array<std::string_view, (N + ...)> Join(
    const std::array<std::string_view, N>&... lists) {
  std::array<std::string_view, (N + ...)> all{};
  std::size_t at = 0;
  for (const auto& list : {std::span<const std::string_view>(lists)...}) {
    for (std::string_view e : list) all[at++] = e;
  }
  return all;
}
}  // namespace extensions_detail

inline constexpr auto kPlayableExtensions =
    extensions_detail::Join(kStreamExtensions, kTrackerExtensions, kMoreExtensions, kAacExtensions);

}  // namespace tonaro
