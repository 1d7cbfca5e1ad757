/*
 * Checks StatusBar, a row of five text panels with design widths. Each panel keeps the full text
 * it was given and shows a version elided with a trailing ellipsis. The text is drawn centred and
 * as plain characters. Any left click on the bar emits clicked, and panel 4 looks pressed while
 * the left button holds it. A panel is repainted only when its text changes, and the result must
 * match a bar measured before its first paint.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "widgets/DesignScale.h"
#include "widgets/StatusBar.h"

namespace tonaro::ui {
namespace {

using test::RgbAt;

constexpr QRgb kBackground = 0xF4F4F4;

// Gives the bar the same 514 x 19 size as the host rectangles in the other tests, without showing
// it.
std::unique_ptr<StatusBar> MakeBar() {
  auto bar = std::make_unique<StatusBar>();
  bar->resize(514, 19);
  return bar;
}

// Leftmost and rightmost columns within `area` that hold text (dark) pixels.
std::pair<int, int> InkSpan(const QImage& image, const QRect& area) {
  // Both values stay -1 when no column in the area holds a pixel darker than 0x90.
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (test::GreyAt(image, x, y) < 0x90) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel is enough to mark the column, so the rest of it is skipped.
        break;
      }
    }
  }
  return {first, last};
}

TEST(StatusBarTest, PanelsHaveTheirDesignWidthsFromTheLeft) {
  auto bar = MakeBar();
  const int widths[] = {50, 50, 80, 80, 50};
  int left = 0;
  for (int i = 0; i < StatusBar::kPanelCount; ++i) {
    EXPECT_EQ(bar->panelRect(i), QRect(left, 0, Px(widths[i]), 19)) << i;
    // Each panel starts where the previous one ends. At a design scale of 1, panel 2 starts at 50
    // + 50 = 100.
    left += Px(widths[i]);
  }
  // Index 5, one past the five widths listed, gives an empty rectangle.
  EXPECT_EQ(bar->panelRect(5), QRect());
}

TEST(StatusBarTest, TextsSetBeforeTheFirstPaintAreMeasuredByIt) {
  const QString texts[] = {"00:00", "44khz", "Neverovatno dugačak tekst koji ne staje"};
  // This bar receives its texts before it is ever shown, so it can only measure them when it first
  // paints.
  auto* unmeasured = new StatusBar;
  for (int i = 0; i < 3; ++i) unmeasured->setPanelText(i + 1, texts[i]);
  test::Host first(unmeasured, QRect(0, 0, 514, 19));

  auto* measured = new StatusBar;
  test::Host second(measured, QRect(0, 0, 514, 19));
  // An empty panel starts out with empty shown text.
  ASSERT_TRUE(measured->shownText(1).isEmpty());
  for (int i = 0; i < 3; ++i) measured->setPanelText(i + 1, texts[i]);
  test::Flush();

  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(unmeasured->shownText(i), measured->shownText(i)) << i;
    EXPECT_FALSE(unmeasured->shownText(i).isEmpty()) << i;
  }
  // The long text in panel 3 is cut and ends with an ellipsis (U+2026) on both bars.
  EXPECT_TRUE(unmeasured->shownText(3).endsWith(QChar(0x2026)));
  EXPECT_EQ(test::OnScreen(unmeasured), test::OnScreen(measured));
  const auto [left, right] = InkSpan(test::OnScreen(unmeasured), unmeasured->panelRect(2));
  EXPECT_GE(left, 0);  // "44khz" is drawn
}

TEST(StatusBarTest, KeepsTheFullTextAndElidesWhatIsShown) {
  auto bar = MakeBar();
  const QFontMetrics metrics(bar->font());
  struct Case {
    int panel;
    QString text;
    bool elided;
  };
  // The text in panel 4 and the markup in panel 0 are too wide for their panels, so they are
  // elided like any other text rather than given special treatment.
  const Case cases[] = {
      {0, "Svira", false},
      {1, "00:00", false},
      {2, "44khz", false},
      {3, "Neverovatno dugačak tekst koji ne staje", true},
      {4, "https://www.example.org/programi/tonaro", true},
      {0, "<b>Svira</b> <img src=x>", true},
  };
  for (const Case& c : cases) {
    bar->setPanelText(c.panel, c.text);
    EXPECT_EQ(bar->panelText(c.panel), c.text);
    const QString shown = bar->shownText(c.panel);
    if (c.elided) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      // chopped(1) removes the ellipsis. What is left must be a prefix of the full text, so
      // elision only cuts at the end.
      EXPECT_TRUE(c.text.startsWith(shown.chopped(1))) << shown.toStdString();
    } else {
      EXPECT_EQ(shown, c.text);
    }
    EXPECT_LE(metrics.horizontalAdvance(shown), bar->panelRect(c.panel).width());
  }
  // Out of range: ignored.
  bar->setPanelText(7, "x");
  EXPECT_EQ(bar->panelText(7), QString());
  EXPECT_EQ(bar->panelText(-1), QString());
}

TEST(StatusBarTest, DrawsTextCentredAsPlainText) {
  auto bar = MakeBar();
  bar->setPanelText(1, "00:00");
  bar->setPanelText(2, "<b>x</b>");
  const QImage image = test::Grab(bar.get());
  // The margins keep the panel's edge pixels from being counted as ink.
  const QRect panel = bar->panelRect(1).adjusted(1, 2, -2, -2);
  const auto [first, last] = InkSpan(image, panel);
  ASSERT_GE(first, 0);
  // Equal room on both sides, give or take the rounding of the glyph metrics.
  EXPECT_LE(std::abs((first - panel.left()) - (panel.right() - last)), 3);
  // The markup is drawn as characters: far wider than a bold "x" would be.
  const auto [markupFirst, markupLast] = InkSpan(image, bar->panelRect(2).adjusted(1, 2, -2, -2));
  const QFontMetrics metrics(bar->font());
  EXPECT_GE(markupLast - markupFirst + 1, metrics.horizontalAdvance("<b>x</b>") - 3);
}

TEST(StatusBarTest, LeftClickAnywhereEmitsClickedOtherButtonsDoNot) {
  auto* bar = new StatusBar;
  test::Host host(bar, QRect(0, 204, 514, 19));
  QSignalSpy clicked(bar, &StatusBar::clicked);
  const struct {
    Qt::MouseButton button;
    QPoint at;
    int expected;
  } cases[] = {
      {Qt::LeftButton, QPoint(10, 9), 1},   // panel 0
      {Qt::LeftButton, QPoint(200, 9), 1},  // panel 3
      {Qt::LeftButton, QPoint(330, 9), 1},  // panel 4, the link
      {Qt::LeftButton, QPoint(480, 9), 1},  // past the panels
      {Qt::RightButton, QPoint(10, 9), 0}, {Qt::MiddleButton, QPoint(330, 9), 0},
  };
  for (const auto& c : cases) {
    // The spy is cleared for each click, so every case counts only its own signal.
    clicked.clear();
    QTest::mouseClick(bar, c.button, {}, c.at);
    EXPECT_EQ(clicked.count(), c.expected) << c.at.x() << " button " << int(c.button);
  }
}

TEST(StatusBarTest, LinkPanelLooksPressedWhileTheLeftButtonHoldsIt) {
  auto* bar = new StatusBar;
  test::Host host(bar, QRect(0, 204, 514, 19));
  bar->setPanelText(4, "example.org");
  test::Flush();
  const QRect link = bar->panelRect(4);
  // The raised panel, copied before any press, is the reference for the later comparisons.
  const QImage up = test::OnScreen(bar).copy(link);

  QTest::mousePress(bar, Qt::LeftButton, {}, link.center());
  test::Flush();
  EXPECT_TRUE(bar->isLinkPressed());
  const QImage down = test::OnScreen(bar).copy(link);
  EXPECT_NE(down, up);
  // Raised: light edge on top; pressed: shadow on top.
  EXPECT_GT(test::GreyAt(up, 5, 2), test::GreyAt(down, 5, 2));

  // Sliding off the link releases the look; back on presses it again.
  QTest::mouseMove(bar, QPoint(10, 9));
  EXPECT_FALSE(bar->isLinkPressed());
  QTest::mouseMove(bar, link.center());
  EXPECT_TRUE(bar->isLinkPressed());

  QTest::mouseRelease(bar, Qt::LeftButton, {}, link.center());
  test::Flush();
  EXPECT_FALSE(bar->isLinkPressed());
  // After release, the link panel is pixel for pixel the raised picture again.
  EXPECT_EQ(test::OnScreen(bar).copy(link), up);

  // A press on another panel does not press the link.
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 9));
  EXPECT_FALSE(bar->isLinkPressed());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 9));
}

TEST(StatusBarTest, RepaintsOnlyThePanelWhoseTextChanged) {
  auto* bar = new StatusBar;
  test::Host host(bar, QRect(0, 204, 514, 19));
  bar->setPanelText(1, "00:00");
  test::Flush();
  // The counter starts after the first flush, so the paint that shows "00:00" is not counted.
  test::PaintCounter paints(bar);

  bar->setPanelText(1, "00:00");  // the display timer, four times a second
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  bar->setPanelText(1, "00:01");
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  // The repaint covers exactly panel 1.
  EXPECT_EQ(paints.region().boundingRect(), bar->panelRect(1));
  // Pixel (2, 10) lies in panel 0, which holds no text, so it is still the background.
  EXPECT_EQ(RgbAt(test::OnScreen(bar), 2, 10), kBackground);
}

}  // namespace
}  // namespace tonaro::ui
