#pragma once

// One QApplication for a whole test program (offscreen platform). It is never
// destroyed: at exit Qt's own statics (QTest's pointing device) would go
// after it and touch it.

#include <QApplication>

namespace tonaro::test {

inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "tonaro-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tonaro::test
