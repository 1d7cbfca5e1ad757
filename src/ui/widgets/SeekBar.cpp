#include "ui/widgets/SeekBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/Colours.h"
#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

SeekBar::SeekBar(QWidget* parent) : QWidget(parent) {}

qint64 SeekBar::FillExtent(int width, qint64 lengthMs, qint64 positionMs) {
  if (lengthMs <= 0) return 0;
  return static_cast<qint64>(double(width) * double(positionMs) / double(lengthMs));
}

void SeekBar::draw(qint64 lengthMs, qint64 positionMs) {
  lengthMs_ = lengthMs;
  positionMs_ = positionMs;
  render();
}

int SeekBar::greyEnd() const { return 1; }
void SeekBar::render() {
  extent_ = FillExtent(width(), lengthMs_, positionMs_);
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(Rgb(kBackgroundRgb));
  update();
}
QSize SeekBar::sizeHint() const { return QSize(Px(242), Px(14)); }
void SeekBar::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, image_); }
void SeekBar::resizeEvent(QResizeEvent*) { render(); }
void SeekBar::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->position().toPoint().x(), width(), event->button());
}

}  // namespace tonaro::ui
