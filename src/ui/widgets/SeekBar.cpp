#include "widgets/SeekBar.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {

SeekBar::SeekBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

qint64 SeekBar::FillExtent(int width, qint64 lengthMs, qint64 positionMs) {
  // An empty bar while the length is unknown; nothing sensible is drawn left of 0.
  if (lengthMs <= 0 || positionMs <= 0 || width <= 0) return 0;
  const double extent = double(width) * double(positionMs) / double(lengthMs);
  // Far past the edge looks the same as just past it; keep the conversion defined.
  if (extent >= double(width) + 2.0) return qint64(width) + 2;
  return static_cast<qint64>(extent);
}

int SeekBar::greyEnd() const {
  // The rectangle (0,0)-(F,H) covers columns 0..F-1; its outline takes the outer ones, so
  // the grey runs from column 1 up to F-2, and stops at the image's edge.
  if (extent_ <= 2 || image_.height() <= 2) return 1;
  return static_cast<int>(qMin<qint64>(extent_ - 1, image_.width()));
}

void SeekBar::draw(qint64 lengthMs, qint64 positionMs) {
  lengthMs_ = lengthMs;
  positionMs_ = positionMs;
  render();
}

void SeekBar::render() {
  extent_ = dragX_ >= 0 ? dragX_ : FillExtent(width(), lengthMs_, positionMs_);
  const bool resized = image_.size() != size();
  if (resized) image_ = QImage(size(), QImage::Format_RGB32);
  const int end = greyEnd();
  if (!resized && end == paintedGreyEnd_) return;  // the same picture: nothing to do

  image_.fill(Rgb(kBackgroundRgb));
  if (end > 1) {
    QPainter painter(&image_);
    painter.fillRect(QRect(1, 1, end - 1, image_.height() - 2), Rgb(kAccentRgb));
  }
  if (resized || paintedGreyEnd_ < 0) {
    update();
  } else {
    const int from = qMin(end, paintedGreyEnd_);
    const int to = qMax(end, paintedGreyEnd_);
    update(QRect(from, 0, to - from, height()));
  }
  paintedGreyEnd_ = end;
}

QSize SeekBar::sizeHint() const { return QSize(Px(242), Px(14)); }

void SeekBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), image_, event->rect());
}

void SeekBar::resizeEvent(QResizeEvent* event) {
  render();
  QWidget::resizeEvent(event);
}

int SeekBar::ClampedX(const QMouseEvent& event) const {
  return qBound(0, event.position().toPoint().x(), width());
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragX_ = ClampedX(*event);
    dragMoved_ = false;
  }
  emit pressed(event->position().toPoint().x(), width(), event->button());
  event->accept();
}

void SeekBar::mouseMoveEvent(QMouseEvent* event) {
  if (dragX_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  const int x = ClampedX(*event);
  if (x == dragX_) return;
  dragX_ = x;
  dragMoved_ = true;
  render();
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragX_ < 0) return;
  const int x = dragX_;
  const bool moved = dragMoved_;
  dragX_ = -1;
  dragMoved_ = false;
  render();  // back to the position, until the next draw() shows the seek
  if (moved) emit dragReleased(x, width());
}

}  // namespace tonaro::ui
