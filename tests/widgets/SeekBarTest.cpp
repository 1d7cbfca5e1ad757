/*
 * Checks how SeekBar turns a length and a position into a grey fill, whether it reports mouse
 * presses, and when it repaints. The fill tests read the bar's own image and also compare it with
 * the grabbed widget, so what is drawn and what is shown must agree. F, the fill extent, is the
 * bar width times position over length, truncated and kept between 0 and width + 2. The grey spans
 * columns 1 to F - 2, so it appears only from F = 3 on.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "widgets/SeekBar.h"

namespace tonaro::ui {
namespace {

using test::RgbAt;

constexpr QRgb kBackground = 0xF4F4F4;
constexpr QRgb kFill = 0xDDDDDD;

struct FillCase {
  const char* name;
  int width;
  qint64 lengthMs;
  qint64 positionMs;
  // The extent the bar must report through fillExtent() for this case.
  qint64 extent;  // F
  int firstGrey;  // -1: no grey at all
  int lastGrey;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SeekBarFillTest : public ::testing::TestWithParam<FillCase> {};

// Grey exactly in columns firstGrey..lastGrey of rows 1..H-2, background everywhere else.
TEST_P(SeekBarFillTest, FillsTheRectangleInsideItsOutline) {
  const FillCase& c = GetParam();
  SeekBar bar;
  bar.resize(c.width, 14);
  bar.draw(c.lengthMs, c.positionMs);
  EXPECT_EQ(bar.fillExtent(), c.extent) << c.name;
  const QImage& image = bar.image();
  ASSERT_EQ(image.size(), QSize(c.width, 14));
  // Wrong pixels are counted instead of stopping at the first one, so a single failure shows how
  // far the picture is off.
  int wrong = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Rows 0 and H-1 stay background at any F, so the fill never touches the top or bottom edge.
      const bool grey = c.firstGrey >= 0 && x >= c.firstGrey && x <= c.lastGrey && y >= 1 &&
                        y <= image.height() - 2;
      if (RgbAt(image, x, y) != (grey ? kFill : kBackground)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << c.name;
  // The widget shows the image.
  EXPECT_EQ(test::Grab(&bar), image.convertToFormat(QImage::Format_RGB32)) << c.name;
}

// In "end", F = 242 puts the right outline on column 241 and the grey ends at 240. In both "past
// the end" cases F stops at 244, so the grey runs to column 241, even with a position trillions of
// times the length.
INSTANTIATE_TEST_SUITE_P(Fills, SeekBarFillTest,
                         ::testing::Values(
                             // 242 * 30000 / 120000 = 60.5 -> F = 60: columns 1..58.
                             FillCase{"quarter", 242, 120000, 30000, 60, 1, 58},
                             FillCase{"no length", 242, 0, 5000, 0, -1, -1},
                             FillCase{"start", 242, 120000, 0, 0, -1, -1},
                             // F = 2 is all outline; F = 3 leaves one grey column.
                             FillCase{"two", 242, 242000, 2000, 2, -1, -1},
                             FillCase{"three", 242, 242000, 3000, 3, 1, 1},
                             FillCase{"truncated", 242, 242000, 2999, 2, -1, -1},
                             // F = W: the right outline is the last column.
                             FillCase{"end", 242, 120000, 120000, 242, 1, 240},
                             // Beyond W the outline falls outside and the grey reaches the edge.
                             FillCase{"past the end", 242, 120000, 240000, 244, 1, 241},
                             FillCase{"far past the end", 242, 1, 4000000000000LL, 244, 1, 241},
                             FillCase{"negative position", 242, 120000, -500, 0, -1, -1},
                             FillCase{"narrower bar", 100, 200000, 100000, 50, 1, 48}),
                         [](const auto& info) {
                           // Characters other than letters and digits become underscores, so "no
                           // length" is named no_length. The cast keeps isalnum defined for char
                           // values that are negative.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The pressed signal carries x, the bar width and the button. Left, right and middle each give one
// signal, and the edge columns 0 and 241 count too.
TEST(SeekBarTest, ReportsPressesOfAnyButtonWithPositionAndWidth) {
  auto* bar = new SeekBar;
  test::Host host(bar, QRect(4, 188, 242, 14));
  QSignalSpy spy(bar, &SeekBar::pressed);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(121, 7));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(121, 7));
  QTest::mousePress(bar, Qt::RightButton, {}, QPoint(0, 3));
  QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(0, 3));
  QTest::mousePress(bar, Qt::MiddleButton, {}, QPoint(241, 13));
  QTest::mouseRelease(bar, Qt::MiddleButton, {}, QPoint(241, 13));
  ASSERT_EQ(spy.count(), 3);
  const struct {
    int x;
    Qt::MouseButton button;
  } expected[] = {{121, Qt::LeftButton}, {0, Qt::RightButton}, {241, Qt::MiddleButton}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(spy.at(i).at(0).toInt(), expected[i].x);
    // 242 is the width the host rectangle gives the bar.
    EXPECT_EQ(spy.at(i).at(1).toInt(), 242);
    EXPECT_EQ(spy.at(i).at(2).value<Qt::MouseButton>(), expected[i].button);
  }
}

TEST(SeekBarTest, RepaintsOnlyWhenThePictureChanges) {
  auto* bar = new SeekBar;
  test::Host host(bar, QRect(4, 188, 242, 14));
  test::PaintCounter paints(bar);

  bar->draw(120000, 30000);  // F = 60
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  // F = 60 repaints only columns 1..58 over the full height, not the whole bar.
  EXPECT_EQ(paints.region().boundingRect(), QRect(1, 0, 58, 14));

  paints.reset();
  bar->draw(120000, 30000);
  // 242 * 30100 / 120000 = 60.7 truncates to the same F, so there is nothing to repaint.
  bar->draw(120000, 30100);  // 60.7: still F = 60
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  bar->draw(0, 0);  // F <= 2 all look the same: an empty bar
  test::Flush();
  paints.reset();
  // F = 0 and F = 2 draw the same empty bar as draw(0, 0), so neither triggers a paint.
  bar->draw(120000, 0);
  bar->draw(242000, 2000);
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  // After a run of partial repaints the screen shows the image.
  for (qint64 position : {90000, 45000, 119999, 500, 0, 120000}) {
    // These positions include 0 and the full length, so fills that grow and shrink are both
    // covered.
    bar->draw(120000, position);
    test::Flush();
    EXPECT_EQ(test::OnScreen(bar), bar->image().convertToFormat(QImage::Format_RGB32)) << position;
  }
}

}  // namespace
}  // namespace tonaro::ui
