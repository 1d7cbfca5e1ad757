// The widgets need a QApplication for the whole run; gtest_main cannot make one.
#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/DesignScale.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Headless unless told otherwise (test discovery runs this without the test environment).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Widgets at their 120-dpi design size, whatever the test platform reports.
  tonaro::ui::OverrideDesignScaleFactor(1.0);
  return RUN_ALL_TESTS();
}
