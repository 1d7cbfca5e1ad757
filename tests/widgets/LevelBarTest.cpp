#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "ui/widgets/LevelBar.h"

namespace tonaro::ui {
namespace {

using test::Grab;
using test::Host;
using test::PaintCounter;
using test::RgbAt;

constexpr QRgb kBackground = 0xF4F4F4;
constexpr QRgb kLight = 0xDDDDDD;
constexpr QRgb kMiddle = 0xCCCCCC;
constexpr QRgb kDark = 0x737373;

// The window's level bar: 241 x 14, so 121 one-pixel segments at x = 0, 2, ..., 240.
// Zone 1 is segments 0..71 (60 % of 121 = 72.6), zone 2 72..101 (85 % = 102.85), zone 3
// 102..120.
struct Landmark {
  int x;
  QRgb colour;
};
struct LevelCase {
  const char* name;
  int position;
  int shownPosition;
  std::vector<Landmark> landmarks;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelBarPaintTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelBarPaintTest, PaintsLitSegmentsAsBackgroundAndTheRestByZone) {
  const LevelCase& c = GetParam();
  LevelBar bar;
  bar.resize(241, 14);
  bar.setPosition(c.position);
  EXPECT_EQ(bar.position(), c.shownPosition);
  const QImage image = Grab(&bar);
  ASSERT_EQ(image.size(), QSize(241, 14));
  for (const Landmark& mark : c.landmarks) {
    for (int y : {0, 7, 13}) {
      EXPECT_EQ(RgbAt(image, mark.x, y), mark.colour)
          << c.name << ": x " << mark.x << " y " << y << std::hex << " got "
          << RgbAt(image, mark.x, y);
    }
  }
  // Every gap between segments shows the background.
  for (int x = 1; x < 241; x += 2) EXPECT_EQ(RgbAt(image, x, 7), kBackground) << c.name << x;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelBarPaintTest,
    ::testing::Values(
        // Left half lit (invisible), then light grey to 60 %, middle grey to 85 %, dark.
        LevelCase{"half", 50, 50,
                  {{0, kBackground}, {58, kBackground}, {118, kBackground},
                   {120, kLight}, {142, kLight}, {144, kMiddle}, {202, kMiddle},
                   {204, kDark}, {240, kDark}}},
        LevelCase{"silence", 0, 0,
                  {{0, kLight}, {142, kLight}, {144, kMiddle}, {202, kMiddle},
                   {204, kDark}, {240, kDark}}},
        LevelCase{"full", 100, 100, {{0, kBackground}, {142, kBackground}, {240, kBackground}}},
        LevelCase{"above the scale", 300, 100, {{0, kBackground}, {240, kBackground}}},
        LevelCase{"below the scale", -5, 0, {{0, kLight}, {204, kDark}, {240, kDark}}},
        // 121 * 90 / 100 = 108.9: segments 0..107 lit, 108 onwards dark.
        LevelCase{"into zone 3", 90, 90, {{214, kBackground}, {216, kDark}, {240, kDark}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(LevelBarTest, ZoneSharesMoveTheZoneBoundaries) {
  LevelBar bar;
  bar.resize(241, 14);
  bar.setZoneShares(50, 50);  // 60.5 -> 60 segments light, 121 -> the rest middle grey
  const QImage image = Grab(&bar);
  EXPECT_EQ(RgbAt(image, 118, 5), kLight);
  EXPECT_EQ(RgbAt(image, 120, 5), kMiddle);
  EXPECT_EQ(RgbAt(image, 240, 5), kMiddle);
  EXPECT_EQ(bar.zoneShare1(), 50);
  EXPECT_EQ(bar.zoneShare2(), 50);
}

TEST(LevelBarTest, RepaintsOnlyWhenTheLitCountChangesAndOnlyThatSpan) {
  auto* bar = new LevelBar;
  Host host(bar, QRect(4, 156, 241, 14));
  PaintCounter paints(bar);

  bar->setPosition(50);  // 0 -> 60 lit segments
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  EXPECT_EQ(paints.region().boundingRect(), QRect(0, 0, 120, 14));

  paints.reset();
  bar->setPosition(50);  // the same level again
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  bar->setPosition(51);  // 121 * 51 / 100 = 61: one more segment
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  EXPECT_EQ(paints.region().boundingRect(), QRect(120, 0, 2, 14));

  paints.reset();
  bar->setPosition(300);
  test::Flush();
  paints.reset();
  bar->setPosition(100);  // clamps to what is already shown
  bar->setPosition(65535);
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  // What the partial repaints left on screen is the same as a fresh picture.
  for (int level : {37, 80, 12, 12, 99, 3}) {
    bar->setPosition(level);
    test::Flush();
    LevelBar fresh;
    fresh.resize(241, 14);
    fresh.setPosition(level);
    EXPECT_EQ(test::OnScreen(bar), Grab(&fresh)) << level;
  }
}

}  // namespace
}  // namespace tonaro::ui
