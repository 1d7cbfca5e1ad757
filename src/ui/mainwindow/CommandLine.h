#pragma once

// The names given on the command line, on their way to the player object.

#include <string>
#include <vector>

namespace tonaro::ui {

// The arguments after the program's own name, as the player takes names: on
// POSIX the bytes the system gave, unchanged (a file name need not be valid
// UTF-8, and no QString carries such a name back to its bytes); on Windows
// the wide command line in UTF-8 with native separators. Call after the
// QApplication has taken its own options out of argc/argv.
std::vector<std::string> CommandLineNames(int argc, char* argv[]);

}  // namespace tonaro::ui
