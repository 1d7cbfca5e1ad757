#include "widgets/LevelBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

// Segment i sits at 2i from the left of the segment area; the odd columns are the gaps.
constexpr int kPitch = 2;
// A framed bar: one pixel of outline, then one of margin, on every side.
constexpr int kFrameInset = 2;
constexpr QRgb kOutlineRgb = 0x000000;

// First segment past zone 1 and past zone 2.
struct ZoneEnds {
  int end1;
  int end2;
};
ZoneEnds ZoneEndsFor(int segments, int z1, int z2) {
  return {segments * z1 / 100, segments * (z1 + z2) / 100};
}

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
  const int segments = segmentCount();
  const ZoneEnds before = ZoneEndsFor(segments, zone1_, zone2_);
  const ZoneEnds after = ZoneEndsFor(segments, z1, z2);
  zone1_ = z1;
  zone2_ = z2;
  // Shares that move no boundary by a whole segment change nothing on screen.
  if (before.end1 == after.end1 && before.end2 == after.end2) return;
  unlitStale_ = true;
  // Lit segments hide their zone colour; only the unlit ones that changed repaint.
  const int lit = litCount();
  auto changed = [&](int a, int b) {
    const int from = qMax(qMin(a, b), lit);
    const int to = qMax(a, b);
    if (from < to) update(segmentSpan(from, to));
  };
  changed(before.end1, after.end1);
  changed(before.end2, after.end2);
}

void LevelBar::setFramed(bool framed) {
  if (framed == framed_) return;
  framed_ = framed;
  unlitStale_ = true;
  update();
}

QRect LevelBar::segmentArea() const {
  const int inset = framed_ ? kFrameInset : 0;
  return rect().adjusted(inset, inset, -inset, -inset);
}

int LevelBar::segmentCount() const { return qMax(0, (segmentArea().width() + 1) / kPitch); }

int LevelBar::LitCountFor(int segments, int position) { return segments * position / 100; }

int LevelBar::litCount() const { return LitCountFor(segmentCount(), position_); }

QRect LevelBar::segmentSpan(int from, int to) const {
  const QRect area = segmentArea();
  return QRect(area.left() + from * kPitch, area.top(), (to - from) * kPitch, area.height());
}

void LevelBar::rebuildUnlit() {
  unlitStale_ = false;
  if (width() <= 0 || height() <= 0) {
    unlit_ = QPixmap();
    return;
  }
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Rgb(kBackgroundRgb));
  QPainter painter(&image);
  if (framed_) {
    painter.setPen(Rgb(kOutlineRgb));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  const QRect area = segmentArea();
  const int segments = segmentCount();
  const ZoneEnds ends = ZoneEndsFor(segments, zone1_, zone2_);
  // One rectangle per segment; a few hundred fills, done only on resize or new shares.
  for (int i = 0; i < segments; ++i) {
    const QRgb colour = i < ends.end1 ? kAccentRgb : i < ends.end2 ? kMiddleGreyRgb : kDarkGreyRgb;
    painter.fillRect(area.left() + i * kPitch, area.top(), 1, area.height(), Rgb(colour));
  }
  painter.end();
  unlit_ = QPixmap::fromImage(image);
}

QSize LevelBar::sizeHint() const { return QSize(Px(241), Px(14)); }

void LevelBar::paintEvent(QPaintEvent* event) {
  if (unlitStale_ || unlit_.size() != size()) rebuildUnlit();
  QPainter painter(this);
  const QRect dirty = event->rect();
  const QRect area = segmentArea();
  const QRect lit =
      dirty.intersected(QRect(area.left(), area.top(), litCount() * kPitch, area.height()));
  if (lit.isEmpty()) {
    painter.drawPixmap(dirty, unlit_, dirty);
    return;
  }
  painter.fillRect(lit, Rgb(kBackgroundRgb));
  if (lit == dirty) return;
  for (const QRect& rest : QRegion(dirty).subtracted(lit)) painter.drawPixmap(rest, unlit_, rest);
}

void LevelBar::resizeEvent(QResizeEvent* event) {
  unlitStale_ = true;
  QWidget::resizeEvent(event);
}

}  // namespace tonaro::ui
