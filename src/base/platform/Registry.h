#pragma once

// The registry as the file-type registration sees it: one root (on Windows
// the user's HKEY_CURRENT_USER\Software\Classes), keys named relative to it with "\" between their
// parts, and string values. One key at a time is open.

#include <memory>
#include <string>

namespace tonaro::platform {

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens `key`, creating it and any missing parent; it stays open until
  // CloseKey or the next OpenKey. False when it cannot be opened: no key is
  // open then, so a following write fails.
  virtual bool OpenKey(const std::string& key) = 0;
  // Creates `key` (an existing one is fine) without opening it.
  virtual bool CreateKey(const std::string& key) = 0;
  // Writes the open key's value `name` ("" is the default value) as a string
  // (REG_SZ). False when no key is open or the system refuses.
  virtual bool WriteString(const std::string& name, const std::string& data) = 0;
  // Closes the open key, if any.
  virtual void CloseKey() = 0;
};

// HKEY_CURRENT_USER\Software\Classes with full access, through the
// system's Reg* calls: what HKEY_CLASSES_ROOT shows this user, writable
// without administrator rights. Only Windows has it; elsewhere the result
// is null.
std::unique_ptr<Registry> OpenUserClasses();

}  // namespace tonaro::platform
