#include <gtest/gtest.h>

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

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

TEST(ListPaneTest, ListBoxIsFramelessLightTealWithSixteenUnitRows) {
  ListPane pane;
  pane.resize(245, 181);
  QListWidget* list = pane.listBox();
  EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xF4F4F4));
  EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0x008080));
  list->addItem("Prva");
  list->addItem("<b>Druga</b>");
  pane.show();
  test::Flush();
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), Px(16));
  EXPECT_EQ(list->visualItemRect(list->item(1)).top(), Px(16));
  // The list fills the pane below its header, inside the border.
  EXPECT_EQ(list->geometry().top(), pane.headerRect().bottom() + 1);
  EXPECT_EQ(list->geometry().bottom(), 179);
  EXPECT_EQ(list->geometry().left(), 1);
  EXPECT_EQ(list->geometry().right(), 243);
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
