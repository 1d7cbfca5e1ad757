/*
 * Paints the ring indicator from cached pixmaps. Each frame and complete state is drawn once into
 * a transparent pixmap at the widget's size and device pixel ratio, and paintEvent then blits it.
 * The cache is dropped on resize and whenever the cached pixmaps' pixel ratio differs from the
 * widget's, so a frame is drawn anew only on a cache miss.
 */
#include "widgets/BusyRing.h"

#include <QPainter>
#include <QPainterPath>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr QRgb kTrailRgb = 0xA8A8A8;  // the segment the highlight just left
// 30 degrees per segment with 12 segments; 6 of them are left as the gap between neighbours.
constexpr double kSegmentDegrees = 360.0 / BusyRing::kSegments;
constexpr double kGapDegrees = 6.0;

// Annular sector `index`, centred on twelve o'clock for 0 and going round clockwise.
QPainterPath Segment(const QRectF& outer, const QRectF& inner, int index) {
  // Qt angles run counter-clockwise from three o'clock.
  const double start = 90.0 - index * kSegmentDegrees + (kSegmentDegrees - kGapDegrees) / 2;
  const double sweep = -(kSegmentDegrees - kGapDegrees);
  QPainterPath path;
  path.arcMoveTo(outer, start);
  path.arcTo(outer, start, sweep);
  // Back along the inner arc in the opposite direction, so the closed path is an annular sector.
  path.arcTo(inner, start + sweep, -sweep);
  path.closeSubpath();
  return path;
}

}  // namespace

BusyRing::BusyRing(QWidget* parent) : BusyIndicator(kSegments, kIntervalMs, parent) {}

void BusyRing::setMaximum(int maximum) {
  const bool wasComplete = isComplete();
  maximum_ = maximum;
  // Only the 0 / not 0 distinction is visible: the position is always 0.
  if (wasComplete != isComplete()) update();
}

QSize BusyRing::sizeHint() const { return QSize(Px(30), Px(30)); }

QPixmap BusyRing::framePixmap(int frame, bool complete) {
  const qreal dpr = devicePixelRatioF();
  if (!frames_.isEmpty() && frames_.constBegin()->devicePixelRatio() != dpr) frames_.clear();
  // Frame 5 complete gives key 11, not complete gives 10.
  const int key = frame * 2 + (complete ? 1 : 0);
  const auto found = frames_.constFind(key);
  if (found != frames_.constEnd()) return *found;

  QPixmap pixmap(size() * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);

  const qreal side = qMin(width(), height());
  // The half-pixel offset and one-pixel shrink keep the antialiased outer edge inside the widget.
  const QRectF outer((width() - side) / 2 + 0.5, (height() - side) / 2 + 0.5, side - 1, side - 1);
  const qreal thickness = side * 0.22;
  const QRectF inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
  for (int i = 0; i < kSegments; ++i) {
    QRgb colour = kAccentRgb;
    if (i == frame) {
      colour = kDarkGreyRgb;
    } else if (i == (frame + kSegments - 1) % kSegments) {
      colour = kTrailRgb;
    }
    painter.setBrush(Rgb(colour));
    painter.drawPath(Segment(outer, inner, i));
  }

  // The progress scale: a thin circle inside the ring, drawn whole when complete.
  const qreal gap = side * 0.08;
  const QRectF track = inner.adjusted(gap, gap, -gap, -gap);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Rgb(complete ? kDarkGreyRgb : kAccentRgb), qMax<qreal>(1.0, side / 15)));
  painter.drawEllipse(track);
  painter.end();

  frames_.insert(key, pixmap);
  return pixmap;
}

void BusyRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, framePixmap(frame(), isComplete()));
}

void BusyRing::resizeEvent(QResizeEvent* event) {
  frames_.clear();
  BusyIndicator::resizeEvent(event);
}

}  // namespace tonaro::ui
