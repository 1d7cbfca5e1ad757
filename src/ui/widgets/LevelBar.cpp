#include "ui/widgets/LevelBar.h"

#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

LevelBar::LevelBar(QWidget* parent) : QWidget(parent) {}

void LevelBar::setPosition(int position) { position_ = qBound(0, position, 100); update(); }

void LevelBar::setZoneShares(int z1, int z2) {
  zone1_ = qBound(0, z1, 100);
  zone2_ = qBound(0, z2, 100 - zone1_);
  update();
}

int LevelBar::segmentCount() const { return (width() + 1) / 2; }
int LevelBar::LitCountFor(int segments, int position) { return segments * position / 100; }
int LevelBar::litCount() const { return LitCountFor(segmentCount(), position_); }
QRect LevelBar::segmentSpan(int from, int to) const { return QRect(from * 2, 0, (to - from) * 2, height()); }
void LevelBar::rebuildUnlit() {}
QSize LevelBar::sizeHint() const { return QSize(Px(241), Px(14)); }
void LevelBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Rgb(kAccentRgb)); }
void LevelBar::resizeEvent(QResizeEvent*) {}

}  // namespace tonaro::ui
