#pragma once

// One QApplication for a whole test program (offscreen platform).

#include <QApplication>

namespace tonaro::test {

inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "tonaro-test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace tonaro::test
