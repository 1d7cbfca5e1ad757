#pragma once

// Making the player the program that opens a file type, written into a
// registry: for extension E (without its dot) and executable path P,
//   ".E"                       default value  "Efile"
//   "Efile"                    created
//   "Efile\DefaultIcon"        default value  P,0
//   "Efile\shell\open\command" default value  "P" "%1"
// in this order, leaving every other value and subkey under these keys as
// it is, then the shell is told that associations changed.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace tonaro::platform {

// A registry operation failed; what() is the message for the user.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// P followed by ",0": the first icon of the executable (read unquoted).
std::string IconValue(std::string_view exePath);

// The open command. P is quoted: unquoted, "C:\Program Files\..." would let
// the shell start "C:\Program.exe" when such a file exists.
std::string CommandValue(std::string_view exePath);

// Writes the four entries into `registry`. The first failure ends the
// registration with a RegistryError ("Failed to create key Efile" or
// "Failed to set data for ''"); entries written before it stay, and
// `notifyShell` is called only when all four were written. No key is left
// open either way.
void RegisterFileTypeIn(Registry& registry, const std::function<void()>& notifyShell,
                        std::string_view ext, std::string_view exePath);

}  // namespace tonaro::platform
