/*
 * Registers a file type for the current user: the four entries are written under the user's
 * classes key, and the shell then hears that associations changed.
 */
#include <windows.h>
// after windows.h, which it builds on
#include <shlobj.h>

#include "platform/DesktopRegistration.h"
#include "platform/FileTypeRegistration.h"
#include "platform/Registry.h"

namespace tonaro::platform {

void RegisterWithDesktop(std::string_view ext, std::string_view exePath) {
  const std::unique_ptr<Registry> userClasses = OpenUserClasses();
  // The notification runs only after all four entries are written, because a RegistryError ends
  // the call before it.
  RegisterFileTypeIn(
      *userClasses, [] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }, ext,
      exePath);
}

}  // namespace tonaro::platform
