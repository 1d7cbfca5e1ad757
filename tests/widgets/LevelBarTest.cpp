#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "widgets/LevelBar.h"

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
        LevelCase{"half",
                  50,
                  50,
                  {{0, kBackground},
                   {58, kBackground},
                   {118, kBackground},
                   {120, kLight},
                   {142, kLight},
                   {144, kMiddle},
                   {202, kMiddle},
                   {204, kDark},
                   {240, kDark}}},
        LevelCase{"silence",
                  0,
                  0,
                  {{0, kLight},
                   {142, kLight},
                   {144, kMiddle},
                   {202, kMiddle},
                   {204, kDark},
                   {240, kDark}}},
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

// The mini panel's bar: 65 x 7 with a black outline and a margin of the background, so
// 61 x 3 pixels of segments at x = 2, 4, ..., 62: 31 segments.
TEST(LevelBarTest, FramedBarKeepsItsSegmentsInsideOutlineAndMargin) {
  LevelBar bar;
  bar.resize(65, 7);
  bar.setFramed(true);
  EXPECT_EQ(bar.segmentArea(), QRect(2, 2, 61, 3));
  EXPECT_EQ(bar.segmentCount(), 31);
  struct SharesCase {
    int z1;
    int lightEnd, middleEnd;  // first segment of zone 2 and of zone 3
  };
  // 31 x 60 % = 18.6, 31 x 85 % = 26.35; 31 x 44 % = 13.64, 31 x 69 % = 21.39;
  // 0 % and 25 % = 7.75; 75 % = 23.25 and 100 %.
  for (const SharesCase& c : {SharesCase{60, 18, 26}, SharesCase{44, 13, 21}, SharesCase{0, 0, 7},
                              SharesCase{75, 23, 31}}) {
    bar.setZoneShares(c.z1, 25);
    const QImage image = Grab(&bar);
    for (int x = 0; x < 65; ++x) {
      EXPECT_EQ(RgbAt(image, x, 0), 0x000000u) << x;
      EXPECT_EQ(RgbAt(image, x, 6), 0x000000u) << x;
    }
    for (int x = 1; x < 64; ++x) {
      EXPECT_EQ(RgbAt(image, x, 1), kBackground) << x;
      EXPECT_EQ(RgbAt(image, x, 5), kBackground) << x;
    }
    for (int y = 1; y < 6; ++y) {
      EXPECT_EQ(RgbAt(image, 0, y), 0x000000u);
      EXPECT_EQ(RgbAt(image, 64, y), 0x000000u);
      EXPECT_EQ(RgbAt(image, 1, y), kBackground);
      EXPECT_EQ(RgbAt(image, 63, y), kBackground);
    }
    for (int i = 0; i < 31; ++i) {
      const QRgb expected = i < c.lightEnd ? kLight : i < c.middleEnd ? kMiddle : kDark;
      for (int y = 2; y < 5; ++y) {
        EXPECT_EQ(RgbAt(image, 2 + 2 * i, y), expected) << "share " << c.z1 << " segment " << i;
        EXPECT_EQ(RgbAt(image, 3 + 2 * i, y), kBackground) << "gap after " << i;
      }
    }
  }
}

TEST(LevelBarTest, ShareChangesRepaintOnlyTheSegmentsThatChangeColour) {
  auto* bar = new LevelBar;
  bar->setFramed(true);
  Host host(bar, QRect(164, 20, 65, 7));
  PaintCounter paints(bar);

  bar->setZoneShares(61, 25);  // 18.91 and 26.66: the same segments as 60
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  EXPECT_EQ(bar->zoneShare1(), 61);

  bar->setZoneShares(44, 25);  // zone 1 ends at 13 instead of 18, zone 2 at 21 instead of 26
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  EXPECT_EQ(paints.region(),
            QRegion(QRect(2 + 2 * 13, 2, 2 * 5, 3)) + QRect(2 + 2 * 21, 2, 2 * 5, 3));

  // What the partial repaints left on screen is the same as a fresh picture.
  for (int share : {75, 0, 30, 31, 75, 12}) {
    bar->setZoneShares(share, 25);
    test::Flush();
    LevelBar fresh;
    fresh.setFramed(true);
    fresh.resize(65, 7);
    fresh.setZoneShares(share, 25);
    EXPECT_EQ(test::OnScreen(bar), Grab(&fresh)) << share;
  }

  // Hidden, a bar takes its shares without painting; shown again it shows them.
  host.window()->hide();
  paints.reset();
  bar->setZoneShares(50, 25);
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  host.window()->show();
  test::Flush();
  LevelBar fresh;
  fresh.setFramed(true);
  fresh.resize(65, 7);
  fresh.setZoneShares(50, 25);
  EXPECT_EQ(test::OnScreen(bar), Grab(&fresh));
}

TEST(LevelBarTest, LitSegmentsOfAFramedBarLeaveTheFrameAlone) {
  LevelBar bar;
  bar.resize(65, 7);
  bar.setFramed(true);
  bar.setPosition(50);  // 15 of 31 segments lit
  const QImage image = Grab(&bar);
  EXPECT_EQ(RgbAt(image, 2, 3), kBackground);
  EXPECT_EQ(RgbAt(image, 2 + 2 * 14, 3), kBackground);
  EXPECT_EQ(RgbAt(image, 2 + 2 * 15, 3), kLight);
  EXPECT_EQ(RgbAt(image, 2, 0), 0x000000u);
  EXPECT_EQ(RgbAt(image, 0, 3), 0x000000u);
}

}  // namespace
}  // namespace tonaro::ui
