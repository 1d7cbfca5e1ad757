#include "ui/widgets/BusyBlocks.h"

#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

BusyBlocks::BusyBlocks(QWidget* parent)
    : BusyIndicator(kRows * kColumns, kIntervalMs, parent) {}
QRect BusyBlocks::blockRect(int index) const { return QRect(index % 3 * 10, index / 3 * 10, 8, 8); }
int BusyBlocks::highlightedBlock() const { return frame(); }
QSize BusyBlocks::sizeHint() const { return QSize(Px(93), Px(30)); }
void BusyBlocks::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Rgb(kAccentRgb)); }
void BusyBlocks::frameChanged(int) { update(); }

}  // namespace tonaro::ui
