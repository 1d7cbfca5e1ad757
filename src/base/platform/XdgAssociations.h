#pragma once

// The text of the files through which freedesktop.org desktops learn which
// program opens a type: a desktop entry and mimeapps.list. Pure functions
// over text; DesktopRegistration_posix.cpp writes the files.

#include <optional>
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

// The desktop entry the package installs (data/tonaro.desktop), built into
// the program so that the entry a registration writes and the types the
// player announces come from that one file.
std::string_view InstalledDesktopEntry();

// Every MIME type the player opens: the installed entry's MimeType list.
std::vector<std::string> PlayerMimeTypes();

// The MIME types that stand for an extension (without its dot, any case):
// mp3 -> audio/mpeg; wav -> audio/x-wav, audio/wav, audio/vnd.wave. Empty
// for any other.
std::vector<std::string> MimeTypesOf(std::string_view ext);

// `exePath` as the program of an Exec key, as it stands in the file: quoted
// only when it holds a blank or a character reserved by the desktop-entry
// rules (with ", `, $ and \ escaped inside the quotes), % doubled, and then
// the string escapes (\\, \n, \t, \r) applied. Generic-mode xdg-utils read
// quotes as part of the name, so a plain path stays plain.
std::string ExecProgram(std::string_view exePath);

// The program an Exec value starts, with its quoting and escapes undone;
// empty when there is none. `exec` is the value as it stands in the file.
std::string ExecProgramOf(std::string_view exec);

// The value of `key` in the [Desktop Entry] group, as it stands in the file.
std::optional<std::string> DesktopEntryValue(std::string_view entry, std::string_view key);

// The user's desktop entry for the player at `exePath`, opening one file
// (%f): the installed entry with Exec naming `exePath` and without TryExec.
// `besideInstalled` when an installed entry of another program exists: the
// name then carries the path, so the two can be told apart.
std::string DesktopEntryText(std::string_view exePath, bool besideInstalled);

// The id of the user's entry when an installed tonaro.desktop runs another
// program: "tonaro-" and a hash of the path, so that it hides nothing and
// each copy of the program keeps one entry.
std::string PrivateDesktopId(std::string_view exePath);

// Whether `entry` is one a registration wrote (this one's mark, or exactly
// what earlier versions wrote), and so may go when it hides the installed
// entry.
bool IsWrittenByRegistration(std::string_view entry);

// `mimeapps` with each of `types` set to `desktopId` under
// [Default Applications]: the program comes first, the programs listed
// there before stay behind it (those of a key given more than once all
// kept, the last one's first, as it was the one in effect); the group is
// added when missing. Every other line is kept as it was, trailing blank
// lines and a byte-order mark included.
std::string WithDefaultApplication(std::string_view mimeapps, const std::vector<std::string>& types,
                                   std::string_view desktopId);

}  // namespace tonaro::platform
