#include "ui/widgets/SpectrumDisplay.h"

#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

SpectrumDisplay::SpectrumDisplay(QWidget* parent) : QWidget(parent) {}
void SpectrumDisplay::setZoneShares(int s1, int s2) { share1_ = s1; share2_ = s2; update(); }
QRect SpectrumDisplay::innerRect() const { return rect().adjusted(2, 2, -2, -2); }
int SpectrumDisplay::BrightRowFor(int h, int, int) { return h - 1; }
int SpectrumDisplay::brightRow() const { return BrightRowFor(innerRect().height(), share1_, share2_); }
QRect SpectrumDisplay::columnsRect() const { return innerRect(); }
int SpectrumDisplay::columnWidth() const { return 8; }
void SpectrumDisplay::rebuildFrame() {}
void SpectrumDisplay::rebuildTile() {}
QSize SpectrumDisplay::sizeHint() const { return QSize(Px(225), Px(57)); }
void SpectrumDisplay::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Rgb(kDarkGreyRgb)); }
void SpectrumDisplay::resizeEvent(QResizeEvent*) {}

}  // namespace tonaro::ui
