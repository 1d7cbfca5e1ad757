#include "widgets/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tonaro::ui {

namespace {

constexpr qreal kDesignSize = 128.0;

void FillRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(rect, radius, radius);
}

}  // namespace

QImage PaintAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kDesignSize, size / kDesignSize);

  // The face: a rounded square, light at the top left, darker at the bottom right.
  QLinearGradient face(QPointF(6, 6), QPointF(122, 122));
  face.setColorAt(0, QColor(0xF4, 0xF4, 0xF4));
  face.setColorAt(1, QColor(0xC8, 0xC8, 0xC8));
  painter.setBrush(face);
  painter.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 2));
  painter.drawRoundedRect(QRectF(6, 6, 116, 116), 22, 22);

  // The disc, darker towards its bottom, with a faint inner ring.
  const QPointF centre(64, 54);
  QLinearGradient disc(QPointF(64, 18), QPointF(64, 90));
  disc.setColorAt(0, QColor(0x1A, 0x9A, 0x9A));
  disc.setColorAt(1, QColor(0x00, 0x6E, 0x6E));
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  painter.drawEllipse(centre, 36, 36);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 64), 2));
  painter.drawEllipse(centre, 30, 30);

  QPainterPath play;
  play.moveTo(54, 36);
  play.lineTo(82, 54);
  play.lineTo(54, 72);
  play.closeSubpath();
  painter.fillPath(play, Qt::white);

  // Two level bars: grey tracks, green levels, a yellow peak on the first.
  FillRoundedRect(painter, QRectF(20, 98, 88, 7), 2, QColor(0xDD, 0xDD, 0xDD));
  FillRoundedRect(painter, QRectF(20, 98, 62, 7), 2, QColor(0x2B, 0xB5, 0x2B));
  FillRoundedRect(painter, QRectF(82, 98, 14, 7), 0, QColor(0xE0, 0xC0, 0x20));
  FillRoundedRect(painter, QRectF(20, 108, 88, 7), 2, QColor(0xDD, 0xDD, 0xDD));
  FillRoundedRect(painter, QRectF(20, 108, 50, 7), 2, QColor(0x2B, 0xB5, 0x2B));
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(PaintAppIcon(size)));
  return icon;
}

}  // namespace tonaro::ui
