#pragma once

// The text of the files through which freedesktop.org desktops learn which
// program opens a type: a desktop entry and mimeapps.list. Pure functions
// over text; DesktopRegistration_posix.cpp writes the files.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonaro::platform {

inline constexpr std::string_view kDesktopId = "tonaro.desktop";

// The path cannot be written into a desktop entry (not UTF-8, or a control
// character other than tab, newline and carriage return).
class UnnamableProgram : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The MIME types that stand for an extension (without its dot, any case):
// mp3 -> audio/mpeg; wav -> audio/x-wav, audio/wav, audio/vnd.wave. Empty
// for any other.
std::vector<std::string> MimeTypesOf(std::string_view ext);

// `exePath` as one argument of an Exec key, as it stands in the file: quoted,
// with ", `, $ and \ escaped inside the quotes, % doubled, and then the
// string escapes (\\, \n, \t, \r) applied.
std::string ExecProgram(std::string_view exePath);

// The whole desktop entry for the player at `exePath`, opening one file (%f).
std::string DesktopEntryText(std::string_view exePath);

// `mimeapps` with each of `types` set to `desktopId` under
// [Default Applications]: the program comes first, the programs listed
// there before stay behind it; a repeated key of the same type is dropped;
// the group is added when missing. Every other line is kept as it was.
std::string WithDefaultApplication(std::string_view mimeapps, const std::vector<std::string>& types,
                                   std::string_view desktopId);

}  // namespace tonaro::platform
