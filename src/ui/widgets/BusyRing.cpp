#include "ui/widgets/BusyRing.h"

#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

BusyRing::BusyRing(QWidget* parent) : BusyIndicator(kSegments, kIntervalMs, parent) {}
void BusyRing::setMaximum(int maximum) { maximum_ = maximum; update(); }
QSize BusyRing::sizeHint() const { return QSize(Px(30), Px(30)); }
QPixmap BusyRing::framePixmap(int, bool) { return QPixmap(); }
void BusyRing::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Rgb(kAccentRgb)); }
void BusyRing::resizeEvent(QResizeEvent*) { frames_.clear(); }

}  // namespace tonaro::ui
