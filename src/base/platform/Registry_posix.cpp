#include "platform/Registry.h"

namespace tonaro::platform {

// Desktops here keep file associations in files (see DesktopRegistration).
std::unique_ptr<Registry> OpenClassesRoot() { return nullptr; }

}  // namespace tonaro::platform
