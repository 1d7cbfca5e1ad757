#include "platform/Registry.h"

namespace tonaro::platform {

// Desktops here keep file associations in files (see DesktopRegistration).
std::unique_ptr<Registry> OpenUserClasses() { return nullptr; }

}  // namespace tonaro::platform
