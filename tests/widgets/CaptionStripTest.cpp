/*
 * Drives CaptionStrip through its button rects, signals, shown text and painted pixels. Button
 * rects are measured in design units through Px. A click counts only when a left press and release
 * land on the same button. A left drag moves the host window, and context-menu requests go on to
 * the parent window. text() keeps each title as given, while shownText() is the one plain line
 * actually drawn: elided with an ellipsis before the first button, or the longest fitting start of
 * the scroll text when the title is too long. PaintCounter checks that unchanged text repaints
 * nothing and that text changes never repaint the close button.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestSupport.h"
#include "widgets/CaptionStrip.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

// A window that notes the context-menu requests that reach it.
class MenuWindow : public QWidget {
 public:
  // The number of context-menu events that reached this window.
  int menus = 0;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++menus;
    // Accepting stops the event from going on to any parent, so each request is counted once.
    event->accept();
  }
};

// With a factor of 1 and a width of 250, close covers x 235 to 249 and minimise covers 220 to 234.
TEST(CaptionStripTest, ButtonsSitAtTheRightEndFifteenUnitsWide) {
  CaptionStrip strip;
  strip.resize(250, 15);
  EXPECT_EQ(strip.closeButtonRect(), QRect(250 - Px(15), 0, Px(15), 15));
  EXPECT_EQ(strip.minimiseButtonRect(), QRect(250 - 2 * Px(15), 0, Px(15), 15));
  strip.resize(514, 15);
  // QRect::right is left + width - 1, so a 514-wide strip ends at 513.
  EXPECT_EQ(strip.closeButtonRect().right(), 513);
}

TEST(CaptionStripTest, ButtonClicksEmitTheirSignals) {
  auto* strip = new CaptionStrip;
  test::Host host(strip, QRect(0, 0, 250, 15));
  QSignalSpy closed(strip, &CaptionStrip::closeClicked);
  QSignalSpy minimised(strip, &CaptionStrip::minimiseClicked);
  const QPoint close = strip->closeButtonRect().center();
  const QPoint minimise = strip->minimiseButtonRect().center();

  QTest::mouseClick(strip, Qt::LeftButton, {}, close);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(minimised.count(), 0);
  QTest::mouseClick(strip, Qt::LeftButton, {}, minimise);
  EXPECT_EQ(minimised.count(), 1);
  EXPECT_EQ(closed.count(), 1);

  // Released elsewhere: no click. Other buttons and the strip itself: nothing.
  QTest::mousePress(strip, Qt::LeftButton, {}, close);
  // Pressing on close and releasing at (20, 7) in the text area must emit nothing.
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(20, 7));
  QTest::mouseClick(strip, Qt::RightButton, {}, close);
  QTest::mouseClick(strip, Qt::MiddleButton, {}, minimise);
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 7));
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(minimised.count(), 1);
}

TEST(CaptionStripTest, LeftDragOnTheStripMovesTheWindowRightDragDoesNot) {
  // The offscreen platform has no system move, so the strip's own move is what runs here.
  auto* strip = new CaptionStrip;
  test::Host host(strip, QRect(0, 0, 250, 15));
  QWidget* window = host.window();
  window->move(100, 100);
  test::Flush();
  const QPoint start = window->pos();

  // Pressing at (40, 7) and moving to (70, 27) is a delta of (30, 20), which the window must
  // follow.
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(40, 7));
  QTest::mouseMove(strip, QPoint(70, 27));
  test::Flush();
  EXPECT_EQ(window->pos(), start + QPoint(30, 20));
  // The release is mapped from the cursor's global position so it lands where the drag left the
  // mouse.
  QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFromGlobal(QCursor::pos()));
  const QPoint moved = window->pos();

  // The same drag with the right button must leave the window where it is.
  QTest::mousePress(strip, Qt::RightButton, {}, QPoint(40, 7));
  QTest::mouseMove(strip, QPoint(90, 7));
  QTest::mouseRelease(strip, Qt::RightButton, {}, QPoint(90, 7));
  test::Flush();
  EXPECT_EQ(window->pos(), moved);
}

TEST(CaptionStripTest, RightClickReachesTheWindowsContextMenu) {
  MenuWindow window;
  window.resize(250, 223);
  auto* strip = new CaptionStrip(&window);
  strip->setGeometry(0, 0, 250, 15);
  window.show();
  test::Flush();
  // A mouse-reason request in the text area, with its global position mapped. It is sent straight
  // to the strip and must reach the parent once.
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(30, 7),
                            strip->mapToGlobal(QPoint(30, 7)));
  QApplication::sendEvent(strip, &request);
  EXPECT_EQ(window.menus, 1);
}

TEST(CaptionStripTest, ShowsPlainTextElidedBeforeTheButtons) {
  CaptionStrip strip;
  strip.resize(250, 15);
  strip.setText("Tonaro - Tonaro");
  EXPECT_EQ(strip.shownText(), "Tonaro - Tonaro");

  // Markup must show as literal characters, not be rendered as rich text.
  const QString markup = "<img src=x> <b>Stanica</b>";
  strip.setText(markup);
  EXPECT_EQ(strip.text(), markup);
  EXPECT_EQ(strip.shownText(), markup);

  const QString longTitle = QString("Vrlo duga pesma ").repeated(6) + "(03:45) ***  - Tonaro";
  strip.setText(longTitle);
  EXPECT_EQ(strip.text(), longTitle);
  // U+2026 is the horizontal ellipsis that marks an elided title.
  EXPECT_TRUE(strip.shownText().endsWith(QChar(0x2026)));
  // The strip's font is bold, so widths are measured with it, and they must end before the
  // minimise button.
  QFont bold = strip.font();
  EXPECT_TRUE(bold.bold());
  EXPECT_LE(QFontMetrics(bold).horizontalAdvance(strip.shownText()),
            strip.minimiseButtonRect().left());
}

// One title case: a label for failures, the title set, the start shownText must have, and whether
// it must end in an ellipsis.
struct HostileTitle {
  const char* what;
  QString title;
  QString shownStart;  // what the strip shows first
  bool elided;
};

// Titles from files and streams: one plain line, elided, whatever they hold.
TEST(CaptionStripTest, HostileTitlesShowAsOnePlainElidedLine) {
  const HostileTitle cases[] = {
      {"10 KB", QString(10 * 1024, QLatin1Char('x')) + " - Tonaro", "xxxxxxxx", true},
      {"markup", "<img src=/home/u/x.png> - Tonaro", "<img src=/home/u/x.png> - Tonaro", false},
      {"right-to-left override", QStringLiteral("Pesma \u202Eoranot - Tonaro"),
       "Pesma oranot - Tonaro", false},
      {"isolates and embeddings", QStringLiteral("a\u2067b\u2069c\u202Bd\u202C - Tonaro"),
       "abcd - Tonaro", false},
      {"newlines", "Prvi red\nDrugi red\r\nTreći - Tonaro",
       QStringLiteral("Prvi red Drugi red  Treći - Tonaro"), false},
      {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c - Tonaro"),
       "a b c - Tonaro", false},
      {"tabs and other controls", QString("a\tb") + QChar(0x1B) + "[31mc - Tonaro",
       "a b [31mc - Tonaro", false},
      {"many lines", QString("red\n").repeated(2000) + " - Tonaro", "red red red", true},
  };
  CaptionStrip strip;
  strip.resize(250, 15);
  QFont bold = strip.font();
  for (const HostileTitle& c : cases) {
    strip.setText(c.title);
    const QString shown = strip.shownText();
    EXPECT_EQ(strip.text(), c.title) << c.what;
    EXPECT_TRUE(shown.startsWith(c.shownStart)) << c.what << ": " << shown.toStdString();
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.elided) << c.what;
    // Every shown character is checked for control, line or paragraph separator categories and
    // right-to-left override direction.
    for (const QChar ch : shown) {
      EXPECT_NE(ch.category(), QChar::Other_Control) << c.what;
      EXPECT_NE(ch.category(), QChar::Separator_Line) << c.what;
      EXPECT_NE(ch.category(), QChar::Separator_Paragraph) << c.what;
      EXPECT_NE(ch.direction(), QChar::DirRLO) << c.what;
    }
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(shown), strip.minimiseButtonRect().left())
        << c.what;
  }
}

TEST(CaptionStripTest, TextSetBeforeTheFirstPaintIsMeasuredByIt) {
  // Texts given before anything has measured them (as at start-up) and texts given after.
  const QString texts[] = {"Tonaro - Tonaro",
                           QString("Vrlo duga pesma ").repeated(6) + "(03:45) ***  - Tonaro"};
  for (const QString& text : texts) {
    // This strip gets its text before it is hosted, so nothing has measured it yet.
    auto* unmeasured = new CaptionStrip;
    unmeasured->setText(text);
    test::Host first(unmeasured, QRect(0, 0, 250, 15));

    auto* measured = new CaptionStrip;
    test::Host second(measured, QRect(0, 0, 250, 15));
    measured->setText("Tonaro");
    // The other strip has already produced a shown text, so the next text is set after measuring.
    ASSERT_FALSE(measured->shownText().isEmpty());
    measured->setText(text);
    test::Flush();

    // Both paths must end in the same shown text and the same pixels.
    EXPECT_EQ(unmeasured->shownText(), measured->shownText());
    EXPECT_EQ(test::OnScreen(unmeasured), test::OnScreen(measured)) << text.toStdString();
    // The text is there: dark pixels left of the buttons.
    const QImage image = test::OnScreen(unmeasured);
    int ink = 0;
    for (int x = 0; x < unmeasured->minimiseButtonRect().left(); ++x) {
      // Pixels darker than 0x90 left of the buttons are counted as text ink.
      for (int y = 0; y < image.height(); ++y) ink += test::GreyAt(image, x, y) < 0x90;
    }
    EXPECT_GT(ink, 20);
  }
}

TEST(CaptionStripTest, PaintsAGradientFromAccentToBackground) {
  CaptionStrip strip;
  strip.resize(250, 15);
  const QImage image = test::Grab(&strip);
  // Row 14 is the bottom row, under the text. There the left edge must be about 0xDD, and the
  // top-right about 0xF4.
  const int y = 14;  // below the text
  EXPECT_LE(std::abs(test::GreyAt(image, 0, y) - 0xDD), 1);
  EXPECT_LE(std::abs(test::GreyAt(image, 249, 0) - 0xF4), 1);
  // previous starts at 0, so the first sample always passes. Samples every 10 pixels must never
  // get darker.
  int previous = 0;
  for (int x = 0; x < strip.minimiseButtonRect().left(); x += 10) {
    EXPECT_GE(test::GreyAt(image, x, y), previous) << x;
    previous = test::GreyAt(image, x, y);
  }
}

TEST(CaptionStripTest, SettingTheSameTextDoesNotRepaint) {
  auto* strip = new CaptionStrip;
  test::Host host(strip, QRect(0, 0, 250, 15));
  strip->setText("Pesma (03:45) ***  - Tonaro");
  test::Flush();
  test::PaintCounter paints(strip);
  strip->setText("Pesma (03:45) ***  - Tonaro");
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  strip->setText("Druga (01:00) ***  - Tonaro");
  test::Flush();
  EXPECT_EQ(paints.count(), 1);
  // The repaint for new text must leave the close button out.
  EXPECT_FALSE(paints.region().intersects(strip->closeButtonRect()));
}

// A text too long for the strip shows as much of its scrolling form as fits; a text
// that fits shows whole, and its scrolling form then repaints nothing.
TEST(CaptionStripTest, ScrollingFormTakesThePlaceOfATextThatDoesNotFit) {
  auto* strip = new CaptionStrip;
  test::Host host(strip, QRect(0, 0, 250, 15));
  const QString line =
      QStringLiteral("Radio Primer http://radio.example - Izvodjac - Pesma (00:00) *** ");
  strip->setText(line + " - Tonaro");
  strip->setScrollText(line);
  test::Flush();
  ASSERT_TRUE(strip->scrolling());
  // The text starts 4 units in and ends at the first button.
  const int room = strip->minimiseButtonRect().left() - Px(4);
  const QFontMetrics metrics(strip->font());
  QString scroll = line;
  // Each round rotates the scroll text left by one character ("abc" becomes "bca"). Each time the
  // shown text must be the longest start that fits, and cost one repaint.
  for (int step = 0; step < 5; ++step) {
    const QString shown = strip->shownText();
    EXPECT_TRUE(scroll.startsWith(shown)) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    // The longest start that fits: one character more would not.
    EXPECT_GT(metrics.horizontalAdvance(scroll.left(shown.size() + 1)), room);
    test::PaintCounter paints(strip);
    scroll = scroll.mid(1) + scroll.front();
    strip->setScrollText(scroll);
    test::Flush();
    EXPECT_EQ(paints.count(), 1);
    EXPECT_FALSE(paints.region().intersects(strip->closeButtonRect()));
  }

  // A title that fits is not replaced by its scroll form, and later scroll updates must repaint
  // nothing.
  strip->setText("Pesma (03:45) ***  - Tonaro");
  strip->setScrollText("Pesma (03:45) *** ");
  test::Flush();
  EXPECT_FALSE(strip->scrolling());
  EXPECT_EQ(strip->shownText(), "Pesma (03:45) ***  - Tonaro");
  test::PaintCounter paints(strip);
  strip->setScrollText("esma (03:45) *** P");
  test::Flush();
  EXPECT_EQ(paints.count(), 0);
  EXPECT_EQ(strip->shownText(), "Pesma (03:45) ***  - Tonaro");
}

TEST(CaptionStripTest, RestoreStripHasOnlyTheRestoreButton) {
  // With Buttons::Restore, only the restore rect is non-empty; close and minimise are empty rects.
  auto* strip = new CaptionStrip(nullptr, CaptionStrip::Buttons::Restore);
  test::Host host(strip, QRect(0, 0, 278, 15));
  EXPECT_EQ(strip->restoreButtonRect(), QRect(278 - Px(15), 0, Px(15), 15));
  EXPECT_TRUE(strip->closeButtonRect().isEmpty());
  EXPECT_TRUE(strip->minimiseButtonRect().isEmpty());
  QSignalSpy restored(strip, &CaptionStrip::restoreClicked);
  QSignalSpy closed(strip, &CaptionStrip::closeClicked);
  QSignalSpy minimised(strip, &CaptionStrip::minimiseClicked);
  // Where the other strip has its minimise button, this one has text.
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(278 - Px(15) - 5, 7));
  EXPECT_EQ(restored.count(), 0);
  // Only a left click on restore emits restoreClicked.
  QTest::mouseClick(strip, Qt::RightButton, {}, strip->restoreButtonRect().center());
  EXPECT_EQ(restored.count(), 0);
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->restoreButtonRect().center());
  EXPECT_EQ(restored.count(), 1);
  EXPECT_EQ(closed.count() + minimised.count(), 0);

  // The text runs up to the restore button and no further; the button is drawn.
  strip->setText(QString("Vrlo duga pesma ").repeated(6));
  test::Flush();
  // The elided text must end at the restore button and come within 30 units of it, so it uses the
  // freed room.
  EXPECT_LE(QFontMetrics(strip->font()).horizontalAdvance(strip->shownText()),
            strip->restoreButtonRect().left());
  EXPECT_GT(QFontMetrics(strip->font()).horizontalAdvance(strip->shownText()),
            strip->restoreButtonRect().left() - Px(30));
  const QImage image = test::OnScreen(strip);
  int ink = 0;
  const QRect button = strip->restoreButtonRect();
  // More than 8 dark pixels inside the button rect show that the button is drawn.
  for (int x = button.left(); x <= button.right(); ++x) {
    for (int y = 0; y < image.height(); ++y) ink += test::GreyAt(image, x, y) < 0x90;
  }
  EXPECT_GT(ink, 8);
}

}  // namespace
}  // namespace tonaro::ui
