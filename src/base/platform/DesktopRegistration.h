#pragma once

// Makes the player the program that the desktop uses to open a file type.
//
// Windows: the four registry entries of FileTypeRegistration.h under
// HKEY_CLASSES_ROOT, then SHChangeNotify(SHCNE_ASSOCCHANGED).
//
// Elsewhere (freedesktop.org desktops): the desktop entry "tonaro.desktop"
// in $XDG_DATA_HOME/applications (default ~/.local/share/applications)
// naming `exePath`, the type's MIME types set to it under
// [Default Applications] in $XDG_CONFIG_HOME/mimeapps.list (default
// ~/.config; every other line kept, the file replaced atomically), then
// update-desktop-database on that folder when it is installed.

#include <string_view>

namespace tonaro::platform {

// `ext` is the extension without its dot ("mp3", "wav"); `exePath` the
// running executable's full path (UTF-8). A failure throws an exception
// whose what() is the message for the user: on Windows a RegistryError,
// elsewhere one that names the file and the reason.
void RegisterWithDesktop(std::string_view ext, std::string_view exePath);

}  // namespace tonaro::platform
