/*
 * Copies each argument after the program's name into the names, byte for byte.
 */
#include "mainwindow/CommandLine.h"

namespace tonaro::ui {

std::vector<std::string> CommandLineNames(int argc, char* argv[]) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) names.emplace_back(argv[i]);
  return names;
}

}  // namespace tonaro::ui
