#include "ui/widgets/LevelBar.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

// Segment i sits at x = 2i; the odd columns are the gaps.
constexpr int kPitch = 2;

}  // namespace

LevelBar::LevelBar(QWidget* parent) : QWidget(parent) {
  // Every pixel is ours: no background erase before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void LevelBar::setPosition(int position) {
  position = qBound(0, position, 100);
  if (position == position_) return;
  const int segments = segmentCount();
  const int before = LitCountFor(segments, position_);
  const int after = LitCountFor(segments, position);
  position_ = position;
  if (before != after) update(segmentSpan(qMin(before, after), qMax(before, after)));
}

void LevelBar::setZoneShares(int z1, int z2) {
  z1 = qBound(0, z1, 100);
  z2 = qBound(0, z2, 100 - z1);
  if (z1 == zone1_ && z2 == zone2_) return;
  zone1_ = z1;
  zone2_ = z2;
  rebuildUnlit();
  update();
}

int LevelBar::segmentCount() const { return (width() + 1) / kPitch; }

int LevelBar::LitCountFor(int segments, int position) { return segments * position / 100; }

int LevelBar::litCount() const { return LitCountFor(segmentCount(), position_); }

QRect LevelBar::segmentSpan(int from, int to) const {
  return QRect(from * kPitch, 0, (to - from) * kPitch, height());
}

void LevelBar::rebuildUnlit() {
  if (width() <= 0 || height() <= 0) {
    unlit_ = QPixmap();
    return;
  }
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Rgb(kBackgroundRgb));
  const int segments = segmentCount();
  const int end1 = segments * zone1_ / 100;
  const int end2 = segments * (zone1_ + zone2_) / 100;
  QPainter painter(&image);
  // One rectangle per segment; a few hundred fills, done only on resize or new shares.
  for (int i = 0; i < segments; ++i) {
    const QRgb colour = i < end1 ? kAccentRgb : i < end2 ? kMiddleGreyRgb : kDarkGreyRgb;
    painter.fillRect(i * kPitch, 0, 1, height(), Rgb(colour));
  }
  painter.end();
  unlit_ = QPixmap::fromImage(image);
}

QSize LevelBar::sizeHint() const { return QSize(Px(241), Px(14)); }

void LevelBar::paintEvent(QPaintEvent* event) {
  if (unlit_.size() != size()) rebuildUnlit();
  QPainter painter(this);
  const QRect dirty = event->rect();
  const int litEnd = litCount() * kPitch;
  const QRect lit = dirty.intersected(QRect(0, 0, litEnd, height()));
  const QRect unlit = dirty.intersected(QRect(litEnd, 0, width() - litEnd, height()));
  if (!lit.isEmpty()) painter.fillRect(lit, Rgb(kBackgroundRgb));
  if (!unlit.isEmpty()) painter.drawPixmap(unlit, unlit_, unlit);
}

void LevelBar::resizeEvent(QResizeEvent* event) {
  rebuildUnlit();
  QWidget::resizeEvent(event);
}

}  // namespace tonaro::ui
