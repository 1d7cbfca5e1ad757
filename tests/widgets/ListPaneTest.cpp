#include <gtest/gtest.h>

#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <utility>

#include "WidgetTestSupport.h"
#include "widgets/DesignScale.h"
#include "widgets/ListPane.h"

namespace tonaro::ui {
namespace {

using test::RgbAt;

TEST(ListPaneTest, CollapseButtonNarrowsToAStripAndWidensBack) {
  auto* pane = new ListPane;
  test::Host host(pane, QRect(256, 20, 245, 181));
  const int windowWidth = host.window()->width();
  QSignalSpy changed(pane, &ListPane::collapsedChanged);

  QTest::mouseClick(pane, Qt::LeftButton, {}, pane->collapseButtonRect().center());
  EXPECT_TRUE(pane->isCollapsed());
  EXPECT_EQ(pane->geometry(), QRect(256, 20, Px(33), 181));
  EXPECT_FALSE(pane->listBox()->isVisible());
  EXPECT_TRUE(pane->rect().contains(pane->collapseButtonRect()));

  QTest::mouseClick(pane, Qt::LeftButton, {}, pane->collapseButtonRect().center());
  EXPECT_FALSE(pane->isCollapsed());
  EXPECT_EQ(pane->geometry(), QRect(256, 20, Px(245), 181));
  EXPECT_TRUE(pane->listBox()->isVisible());

  // Only a left click on the button does it.
  QTest::mouseClick(pane, Qt::RightButton, {}, pane->collapseButtonRect().center());
  QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_FALSE(pane->isCollapsed());

  ASSERT_EQ(changed.count(), 2);
  EXPECT_TRUE(changed.at(0).at(0).toBool());
  EXPECT_FALSE(changed.at(1).at(0).toBool());
  EXPECT_EQ(host.window()->width(), windowWidth);
}

TEST(ListPaneTest, ListBoxIsFramelessLightTealWithRowsOfSixteenUnitsAtLeast) {
  ListPane pane;
  pane.resize(245, 181);
  QListWidget* list = pane.listBox();
  EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xF4F4F4));
  EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0x008080));
  // A small font keeps the design's 16-unit rows.
  QFont small = pane.font();
  small.setPixelSize(8);
  pane.setFont(small);
  list->addItem("Prva");
  list->addItem("<b>Druga</b>");
  pane.show();
  test::Flush();
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), Px(16));
  EXPECT_EQ(list->visualItemRect(list->item(1)).top(), Px(16));
  // The list fills the pane below its header, inside the border.
  EXPECT_EQ(pane.headerRect().height(), Px(20));
  EXPECT_EQ(list->geometry().top(), pane.headerRect().bottom() + 1);
  EXPECT_EQ(list->geometry().bottom(), 179);
  EXPECT_EQ(list->geometry().left(), 1);
  EXPECT_EQ(list->geometry().right(), 243);
}

// The rows of pixels of `area` in `image` that hold anything but `background`:
// first and last, or (-1, -1) when none does.
std::pair<int, int> InkRows(const QImage& image, const QRect& area, QRgb background) {
  int first = -1;
  int last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (RgbAt(image, x, y) != background) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// How many rows of pixels `text` covers, drawn whole in `font`.
int InkHeight(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() * 3, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(10, metrics.height() * 2, text);
  painter.end();
  const auto [first, last] = InkRows(image, image.rect(), 0xFFFFFF);
  return last - first + 1;
}

// 9 to 12 points at 96 and 120 dpi: every row shows accented capitals and
// descenders whole, and the header's captions are not elided.
TEST(ListPaneTest, RowsAndHeaderHoldTheFontAtCommonSizes) {
  const struct {
    int points;
    int dpi;
  } sizes[] = {{9, 96}, {12, 96}, {9, 120}, {12, 120}, {11, 96}};
  const QStringList texts = {"Čarobna", "Šuma", "gjpqy", "ĆŽĐ Ågj"};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.points) + " pt at " + std::to_string(size.dpi) + " dpi");
    OverrideDesignScaleFactor(size.dpi / 120.0);
    ListPane pane;
    pane.resize(Px(245), Px(181));
    QFont font = pane.font();
    font.setPixelSize(qRound(size.points * size.dpi / 72.0));
    pane.setFont(font);
    QListWidget* list = pane.listBox();
    for (const QString& text : texts) list->addItem(text);
    pane.move(300, 300);                // away from the pointer: no row is drawn hovered
    list->setFocusPolicy(Qt::NoFocus);  // nor framed as the current row
    pane.show();
    test::Flush();
    const QImage image = test::Grab(list->viewport());
    for (int row = 0; row < list->count(); ++row) {
      SCOPED_TRACE(list->item(row)->text().toStdString());
      const QRect rect = list->visualItemRect(list->item(row));
      EXPECT_GE(rect.height(), Px(16));
      // The ink neither touches the row's edges (cut there) nor is shorter
      // than the text drawn whole.
      const auto [first, last] = InkRows(image, rect.adjusted(0, 0, -Px(30), 0), 0xF4F4F4);
      ASSERT_GE(first, 0);
      EXPECT_GT(first, rect.top());
      EXPECT_LT(last, rect.bottom());
      EXPECT_GE(last - first + 1, InkHeight(list->item(row)->text(), font) - 1);
    }
    for (const QString& caption :
         {QStringLiteral("Lista izabranih numera"), QStringLiteral("Prazna lista")}) {
      SCOPED_TRACE(caption.toStdString());
      pane.setHeaderText(caption);
      const QFont header = pane.headerFont();
      EXPECT_TRUE(header.bold());
      EXPECT_LE(QFontMetrics(header).horizontalAdvance(caption),
                pane.collapseButtonRect().left() - Px(6));
      EXPECT_GE(pane.headerRect().height(), QFontMetrics(header).height());
      EXPECT_GE(pane.headerRect().height(), Px(20));
    }
    EXPECT_EQ(list->geometry().top(), pane.headerRect().bottom() + 1);
  }
  OverrideDesignScaleFactor(1.0);
}

TEST(ListPaneTest, TheMarkedRowIsBoldAndScrolledIntoViewWhenItMoves) {
  ListPane pane;
  pane.resize(245, 181);
  QListWidget* list = pane.listBox();
  for (int i = 0; i < 50; ++i) list->addItem(QStringLiteral("Numera %1").arg(i));
  pane.show();
  test::Flush();
  const auto visible = [&](int row) {
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
  };
  EXPECT_EQ(pane.markedRow(), -1);
  ASSERT_FALSE(visible(45));

  pane.setMarkedRow(45);
  EXPECT_EQ(pane.markedRow(), 45);
  EXPECT_TRUE(list->item(45)->font().bold());
  EXPECT_EQ(list->item(45)->text(), "Numera 45");
  EXPECT_TRUE(visible(45));

  // The same row again does not pull the view back to it.
  list->scrollToTop();
  pane.setMarkedRow(45);
  EXPECT_FALSE(visible(45));
  EXPECT_TRUE(list->item(45)->font().bold());

  pane.setMarkedRow(2);
  EXPECT_FALSE(list->item(45)->font().bold());
  EXPECT_TRUE(list->item(2)->font().bold());
  pane.setMarkedRow(-1);
  for (int row = 0; row < list->count(); ++row) EXPECT_FALSE(list->item(row)->font().bold());
}

TEST(ListPaneTest, HeaderAndBorderAreAccentGreyWithSilverText) {
  ListPane pane;
  pane.resize(245, 181);
  EXPECT_EQ(pane.headerText(), "Lista");
  const QImage image = test::Grab(&pane);
  EXPECT_EQ(RgbAt(image, 200, 2), 0xDDDDDDu);    // header
  EXPECT_EQ(RgbAt(image, 0, 100), 0xDDDDDDu);    // left border
  EXPECT_EQ(RgbAt(image, 244, 100), 0xDDDDDDu);  // right border
  EXPECT_EQ(RgbAt(image, 100, 180), 0xDDDDDDu);  // bottom border
  // The header text is silver: the darkest pixel around it is silver-ish, not black.
  int darkest = 255;
  for (int y = 0; y < pane.headerRect().height(); ++y) {
    for (int x = 0; x < 60; ++x) darkest = qMin(darkest, test::GreyAt(image, x, y));
  }
  EXPECT_LT(darkest, 0xDD);
  EXPECT_GE(darkest, 0xB0);
}

TEST(ListPaneTest, LongCaptionKeepsItsEndsAndOnlyTheHeaderRepaints) {
  auto* pane = new ListPane;
  test::Host host(pane, QRect(256, 20, 245, 181));
  test::PaintCounter paints(pane);
  pane->setHeaderText("Lista");  // unchanged
  test::Flush();
  EXPECT_EQ(paints.count(), 0);

  const QString path = "/home/korisnik/Muzika/LISTE/neka/duboka/fascikla/rok-klasici.pls";
  pane->setHeaderText(path);
  test::Flush();
  EXPECT_EQ(pane->headerText(), path);
  EXPECT_EQ(paints.count(), 1);
  EXPECT_TRUE(pane->headerRect().contains(paints.region().boundingRect()));
  // Silver ink reaches close to the button on the right: the text was shortened to fit,
  // not cut off.
  const QImage image = test::OnScreen(pane);
  int rightmostInk = -1;
  for (int x = 0; x < pane->collapseButtonRect().left(); ++x) {
    for (int y = 2; y < pane->headerRect().height() - 2; ++y) {
      if (test::GreyAt(image, x, y) < 0xD0) rightmostInk = x;
    }
  }
  EXPECT_GT(rightmostInk, pane->collapseButtonRect().left() - Px(30));
}

}  // namespace
}  // namespace tonaro::ui
