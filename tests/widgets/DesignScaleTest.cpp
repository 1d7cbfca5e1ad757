/*
 * Checks that Px and PxRect round design units times the factor set by OverrideDesignScaleFactor,
 * and that a factor of 0 falls back to the screen's logical DPI divided by 120. TearDown puts the
 * factor back to 1.0 so it does not leak into other tests.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

class DesignScaleTest : public ::testing::Test {
 protected:
  void TearDown() override { OverrideDesignScaleFactor(1.0); }
};

TEST_F(DesignScaleTest, ConvertsDesignUnitsWithTheFactor) {
  struct Case {
    double factor;
    int units;
    int pixels;
  };
  // The results are rounded: 1.25 x 223 = 278.75 gives 279, and 0.8 x 15 = 12.
  const Case cases[] = {{1.0, 250, 250},  {0.8, 250, 200}, {0.8, 15, 12},
                        {1.25, 223, 279}, {2.0, 1, 2},     {0.8, 0, 0}};
  for (const Case& c : cases) {
    OverrideDesignScaleFactor(c.factor);
    EXPECT_EQ(Px(c.units), c.pixels) << c.factor << " x " << c.units;
  }
  OverrideDesignScaleFactor(0.8);
  // Each field is scaled on its own: 12, 16 and 57 give 9.6, 12.8 and 45.6, which round to 10, 13
  // and 46.
  EXPECT_EQ(PxRect(12, 16, 225, 57), QRect(10, 13, 180, 46));
}

TEST_F(DesignScaleTest, WithoutOverrideFollowsTheScreen) {
  OverrideDesignScaleFactor(0.0);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_DOUBLE_EQ(DesignScaleFactor(), screen->logicalDotsPerInch() / 120.0);
}

}  // namespace
}  // namespace tonaro::ui
