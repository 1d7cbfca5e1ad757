/*
 * Writes the registry entries that make the player open an extension. Each step opens a key in the
 * Registry, writes to it and closes it, and a guard closes whatever key is still open when a write
 * throws.
 */
#include "platform/FileTypeRegistration.h"

namespace tonaro::platform {

namespace {

// Closes the registry's current key at the end of its scope, so a throw between OpenKey and
// CloseKey leaves no key open.
class KeyCloser {
 public:
  explicit KeyCloser(Registry& registry) : registry_(registry) {}
  ~KeyCloser() { registry_.CloseKey(); }
  KeyCloser(const KeyCloser&) = delete;
  KeyCloser& operator=(const KeyCloser&) = delete;

 private:
  Registry& registry_;
};

void WriteDefaultValue(Registry& registry, const std::string& key, const std::string& data) {
  // A key that cannot be opened is reported by the write that then fails.
  registry.OpenKey(key);
  // An empty name addresses the key's default value, which is why the error message shows empty
  // quotes.
  const std::string valueName;  // the default value
  if (!registry.WriteString(valueName, data)) {
    throw RegistryError("Failed to set data for '" + valueName + "'");
  }
  registry.CloseKey();
}

}  // namespace

std::string IconValue(std::string_view exePath) { return std::string(exePath) + ",0"; }

// For example, C:\Tools\tonaro.exe gives "C:\Tools\tonaro.exe" "%1".
std::string CommandValue(std::string_view exePath) {
  return "\"" + std::string(exePath) + "\" \"%1\"";
}

void RegisterFileTypeIn(Registry& registry, const std::function<void()>& notifyShell,
                        std::string_view ext, std::string_view exePath) {
  // For example, ext "mp3" gives the type name "mp3file".
  const std::string type = std::string(ext) + "file";
  {
    const KeyCloser closer(registry);
    WriteDefaultValue(registry, "." + std::string(ext), type);
    if (!registry.CreateKey(type)) throw RegistryError("Failed to create key " + type);
    WriteDefaultValue(registry, type + "\\DefaultIcon", IconValue(exePath));
    WriteDefaultValue(registry, type + "\\shell\\open\\command", CommandValue(exePath));
  }
  // This line is reached only when no write threw.
  notifyShell();
}

}  // namespace tonaro::platform
