#include <QCoreApplication>

#include "mainwindow/CommandLine.h"
#include "rules/NativeName.h"

namespace tonaro::ui {

// argv holds the ANSI code page's idea of the names; Qt keeps the wide ones.
std::vector<std::string> CommandLineNames(int, char*[]) {
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();  // the program itself
  return ToPlayerNames(arguments);
}

}  // namespace tonaro::ui
