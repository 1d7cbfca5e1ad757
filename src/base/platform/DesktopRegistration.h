#pragma once

// Makes the player the program that the desktop uses to open a file type.
//
// Windows: the four registry entries of FileTypeRegistration.h under
// HKEY_CURRENT_USER\Software\Classes (what HKEY_CLASSES_ROOT shows this
// user; no administrator rights needed), then
// SHChangeNotify(SHCNE_ASSOCCHANGED).
//
// Elsewhere (freedesktop.org desktops): when the first tonaro.desktop of
// $XDG_DATA_DIRS (the installed one) runs this executable, that entry is
// made the default; otherwise a complete entry naming `exePath` goes to
// $XDG_DATA_HOME/applications (default ~/.local/share/applications), as
// tonaro.desktop when nothing is installed and under an id of its own
// beside an installed entry of another program, so that it never hides
// that one. The type's MIME types are set to it under
// [Default Applications] in $XDG_CONFIG_HOME/mimeapps.list (default
// ~/.config; every other line kept, the file replaced atomically, a link
// written through), then update-desktop-database runs on the user's
// applications folder when it is installed.

#include <string_view>

namespace tonaro::platform {

// `ext` is the extension without its dot ("mp3", "wav"); `exePath` the
// running executable's full path (UTF-8). A failure throws an exception
// whose what() is the message for the user: on Windows a RegistryError,
// elsewhere one that names the file and the reason.
void RegisterWithDesktop(std::string_view ext, std::string_view exePath);

}  // namespace tonaro::platform
