/*
 * Parameterised tests run the same checks on BusyRing and BusyBlocks, each built fresh by the
 * factory in an IndicatorCase, and further tests check what each one draws. The shared tests check
 * three things: step() moves the frame only after setActive(true), the timer runs only while the
 * indicator is active, shown and not minimised, and a step repaints only while active. The ring
 * tests find each segment by trigonometry on a grabbed image. The blocks tests use blockRect to
 * check colours, one-step moves and the exact region a step repaints. Helpers from
 * WidgetTestSupport host the widget, flush events, grab pixels and count paints.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "WidgetTestSupport.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"

namespace tonaro::ui {
namespace {

using test::GreyAt;
using test::RgbAt;

// One parameter row: a name for test output, a factory for a new indicator, the geometry to place
// it at, and the frame count and timer interval the indicator must report.
struct IndicatorCase {
  const char* name;
  // Returns a raw pointer. The first test owns it through unique_ptr, the second through its
  // parent window, and the third passes it to test::Host.
  std::function<BusyIndicator*()> make;
  QRect geometry;
  int frames;
  int intervalMs;
};
// gtest prints a case through this overload, so failure messages show "krug" or "kocka" instead of
// raw bytes.
void PrintTo(const IndicatorCase& c, std::ostream* os) { *os << c.name; }

class BusyIndicatorTest : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(BusyIndicatorTest, AdvancesOnlyWhileActive) {
  const IndicatorCase& c = GetParam();
  std::unique_ptr<BusyIndicator> indicator(c.make());
  EXPECT_EQ(indicator->frameCount(), c.frames);
  EXPECT_EQ(indicator->intervalMs(), c.intervalMs);
  EXPECT_FALSE(indicator->isActive());

  // Stepping before activation must leave the frame at its start, 0.
  indicator->step();
  EXPECT_EQ(indicator->frame(), 0) << "switched off, it stands still";

  indicator->setActive(true);
  indicator->step();
  indicator->step();
  EXPECT_EQ(indicator->frame(), 2);

  indicator->setActive(false);
  indicator->step();
  EXPECT_EQ(indicator->frame(), 2) << "switched off, it keeps its last frame";

  indicator->setActive(true);
  // Exactly frameCount steps must wrap around: for the ring, frame 2 plus 12 steps lands on frame
  // 2 again.
  for (int i = 0; i < c.frames; ++i) indicator->step();
  EXPECT_EQ(indicator->frame(), 2) << "a full round comes back";
}

TEST_P(BusyIndicatorTest, TimerRunsOnlyWhileActiveAndShown) {
  const IndicatorCase& c = GetParam();
  BusyIndicator* indicator = c.make();
  QWidget window;
  indicator->setParent(&window);
  indicator->setGeometry(c.geometry);

  indicator->setActive(true);
  // The window is not shown yet, so being active alone must not start the timer.
  EXPECT_FALSE(indicator->isAnimating()) << "hidden";
  window.show();
  // Flush lets the show event reach the indicator before isAnimating is read.
  test::Flush();
  EXPECT_TRUE(indicator->isAnimating());
  indicator->setActive(false);
  EXPECT_FALSE(indicator->isAnimating());
  indicator->setActive(true);
  EXPECT_TRUE(indicator->isAnimating());
  window.hide();
  EXPECT_FALSE(indicator->isAnimating());
  window.show();
  EXPECT_TRUE(indicator->isAnimating());
  window.showMinimized();
  test::Flush();
  // The assert makes sure the minimised check means something on a platform that might ignore
  // showMinimized.
  ASSERT_TRUE(window.isMinimized());
  EXPECT_FALSE(indicator->isAnimating()) << "minimised";
  window.showNormal();
  test::Flush();
  EXPECT_TRUE(indicator->isAnimating()) << "restored";
}

TEST_P(BusyIndicatorTest, StepsRepaintOnlyWhileActive) {
  const IndicatorCase& c = GetParam();
  BusyIndicator* indicator = c.make();
  test::Host host(indicator, c.geometry);
  test::PaintCounter paints(indicator);

  indicator->step();
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  indicator->setActive(true);
  // The snapshot is taken after activation and before the step, so any pixel difference comes from
  // the step alone.
  const QImage before = test::OnScreen(indicator);
  indicator->step();
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  EXPECT_NE(test::OnScreen(indicator), before);
}

// The lambda turns each case's name into the test-name suffix. The ring must report 12 frames at
// 100 ms, the blocks 9 frames at 120 ms.
INSTANTIATE_TEST_SUITE_P(Indicators, BusyIndicatorTest,
                         ::testing::Values(IndicatorCase{"krug", [] { return new BusyRing; },
                                                         QRect(216, 96, 30, 30), 12, 100},
                                           IndicatorCase{"kocka", [] { return new BusyBlocks; },
                                                         QRect(116, 96, 93, 30), 9, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// The point at the middle of ring segment `index` (clockwise from twelve o'clock).
QPoint RingSegmentPoint(const QSize& size, int index) {
  // Twelve segments give 30 degrees apiece; index 3 is pi/2, three o'clock. On a 30x30 image the
  // radius is 11.7, so segment 0 is at (15, 3.3), rounded to (15, 3).
  const double angle = index * 2 * M_PI / BusyRing::kSegments;
  const double radius = qMin(size.width(), size.height()) * 0.39;
  return QPoint(qRound(size.width() / 2.0 + radius * std::sin(angle)),
                qRound(size.height() / 2.0 - radius * std::cos(angle)));
}

TEST(BusyRingTest, HighlightsOneSegmentOfTwelveAndMovesItClockwise) {
  BusyRing ring;
  ring.resize(30, 30);
  ring.setActive(true);
  for (int frame = 0; frame < BusyRing::kSegments; ++frame) {
    ASSERT_EQ(ring.frame(), frame);
    const QImage image = test::Grab(&ring);
    // darkestGrey starts above any grey value, so the first segment sampled always becomes the
    // candidate.
    int darkest = -1;
    int darkestGrey = 256;
    for (int i = 0; i < BusyRing::kSegments; ++i) {
      const QPoint p = RingSegmentPoint(image.size(), i);
      const int grey = GreyAt(image, p.x(), p.y());
      if (grey < darkestGrey) {
        darkestGrey = grey;
        darkest = i;
      }
    }
    EXPECT_EQ(darkest, frame);
    EXPECT_LE(darkestGrey, 0x80);
    // The segment opposite is plain accent grey.
    const QPoint opposite = RingSegmentPoint(image.size(), (frame + 6) % 12);
    EXPECT_EQ(RgbAt(image, opposite.x(), opposite.y()), 0xDDDDDDu);
    ring.step();
  }
}

TEST(BusyRingTest, MaximumZeroShowsTheRingCompleteAndOtherwiseNoProgress) {
  auto* ring = new BusyRing;
  test::Host host(ring, QRect(216, 96, 30, 30));
  test::PaintCounter paints(ring);

  ring->setMaximum(180000);
  EXPECT_EQ(ring->maximum(), 180000);
  EXPECT_FALSE(ring->isComplete());
  const QImage noProgress = test::OnScreen(ring);

  ring->setMaximum(0);
  test::Flush();
  EXPECT_TRUE(ring->isComplete());
  // Switching to a zero maximum must cost exactly one repaint.
  EXPECT_EQ(paints.count(), 1);
  const QImage complete = test::OnScreen(ring);
  EXPECT_NE(complete, noProgress);
  // The progress circle runs all round inside the ring: dark at its top and bottom.
  const int c = 15;
  auto darkestOnColumn = [](const QImage& image, int x, int from, int to) {
    int grey = 256;
    for (int y = from; y <= to; ++y) grey = qMin(grey, GreyAt(image, x, y));
    return grey;
  };
  EXPECT_LT(darkestOnColumn(complete, c, 7, 12), 0xB0);
  EXPECT_LT(darkestOnColumn(complete, c, 18, 23), 0xB0);
  // Without progress the lower band stays light, so the dark pixels in the complete image come
  // from the progress circle.
  EXPECT_GE(darkestOnColumn(noProgress, c, 18, 23), 0xC0);

  // Timer_Stat sets the maximum four times a second; a new length shows nothing new.
  ring->setMaximum(1000);
  test::Flush();
  // The counter is reset after the change to 1000 has been painted, so only the change to 2000 and
  // the repeat of it are counted.
  paints.reset();
  ring->setMaximum(2000);
  ring->setMaximum(2000);
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  EXPECT_EQ(test::OnScreen(ring), noProgress);
}

TEST(BusyBlocksTest, HighlightsOneBlockAndStepsToANeighbour) {
  BusyBlocks blocks;
  blocks.resize(93, 30);
  blocks.setActive(true);
  std::vector<int> visited;
  for (int frame = 0; frame < 9; ++frame) {
    const QImage image = test::Grab(&blocks);
    // Blocks are numbered row by row in threes: index 5 is row 1, column 2.
    const int lit = blocks.highlightedBlock();
    for (int i = 0; i < 9; ++i) {
      const QRect r = blocks.blockRect(i);
      ASSERT_TRUE(QRect(0, 0, 93, 30).contains(r));
      EXPECT_EQ(RgbAt(image, r.center().x(), r.center().y()), i == lit ? 0x737373u : 0xDDDDDDu)
          << "frame " << frame << " block " << i;
    }
    if (!visited.empty()) {
      const int row = lit / 3, col = lit % 3;
      const int prevRow = visited.back() / 3, prevCol = visited.back() % 3;
      // The Manhattan distance between old and new block must be 1: from 4 (1,1) to 5 (1,2) it is
      // 0 + 1.
      EXPECT_EQ(std::abs(row - prevRow) + std::abs(col - prevCol), 1) << "one step";
    }
    visited.push_back(lit);
    blocks.step();
  }
  // After sorting, nine frames must have lit all nine blocks exactly once each.
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "every block in turn";
  // The blocks form a 3 x 3 grid of equal squares.
  EXPECT_EQ(blocks.blockRect(0).size(), blocks.blockRect(8).size());
  EXPECT_EQ(blocks.blockRect(0).top(), blocks.blockRect(2).top());
  EXPECT_EQ(blocks.blockRect(0).left(), blocks.blockRect(6).left());
  EXPECT_LT(blocks.blockRect(0).right(), blocks.blockRect(1).left());
  EXPECT_LT(blocks.blockRect(0).bottom(), blocks.blockRect(3).top());
}

TEST(BusyBlocksTest, AStepRepaintsOnlyTheTwoBlocksThatChanged) {
  auto* blocks = new BusyBlocks;
  test::Host host(blocks, QRect(116, 96, 93, 30));
  test::PaintCounter paints(blocks);
  blocks->setActive(true);
  const int before = blocks->highlightedBlock();
  blocks->step();
  test::Flush();
  // The paint region must equal the union of the block that went dark and the block that lit, not
  // the whole widget.
  const QRegion expected =
      QRegion(blocks->blockRect(before)) + blocks->blockRect(blocks->highlightedBlock());
  EXPECT_EQ(paints.region(), expected);
}

}  // namespace
}  // namespace tonaro::ui
