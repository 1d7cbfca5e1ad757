/*
 * Builds button icons from a handful of vector symbols. DrawSymbol fills white shapes on a 16-unit
 * grid, and Render scales them onto a solid square, dark grey or light grey when disabled.
 * GlyphIconEngine renders that at whatever size Qt asks, centring a square within non-square
 * rects. Each engine keeps its own pixmap cache keyed by side and enabled state; clone starts with
 * an empty one.
 */
#include "widgets/ButtonGlyph.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "widgets/Colours.h"

namespace tonaro::ui {
namespace {

constexpr QRgb kDisabledSquareRgb = 0xC8C8C8;

// The symbols are drawn on a 16-unit grid and scaled to the requested size.
void DrawSymbol(QPainter& painter, Glyph glyph) {
  auto triangle = [&](qreal left, qreal right) {
    QPainterPath path;
    path.moveTo(left, 4);
    path.lineTo(right, 8);
    path.lineTo(left, 12);
    path.closeSubpath();
    painter.drawPath(path);
  };
  switch (glyph) {
    case Glyph::Play:
      // Each triangle spans 4 to 12 vertically with its point at 8; swapping left and right, as
      // Previous does, makes it point left.
      triangle(5.5, 11.5);
      break;
    case Glyph::Pause:
      painter.drawRect(QRectF(4.5, 4, 2.5, 8));
      painter.drawRect(QRectF(9, 4, 2.5, 8));
      break;
    case Glyph::Stop:
      painter.drawRect(QRectF(4.5, 4.5, 7, 7));
      break;
    case Glyph::Next:
      triangle(3, 8);
      triangle(8, 13);
      break;
    case Glyph::Previous:
      triangle(13, 8);
      triangle(8, 3);
      break;
    case Glyph::OpenFolder: {
      // A folder with its tab, the front flap opened forwards.
      QPainterPath back;
      back.moveTo(2.5, 4);
      back.lineTo(6.5, 4);
      back.lineTo(7.5, 5.5);
      back.lineTo(12.5, 5.5);
      back.lineTo(12.5, 7);
      back.lineTo(4.5, 7);
      back.lineTo(2.5, 12);
      back.closeSubpath();
      painter.drawPath(back);
      QPainterPath front;
      front.moveTo(5, 8);
      front.lineTo(14, 8);
      front.lineTo(11.5, 12.5);
      front.lineTo(2.5, 12.5);
      front.closeSubpath();
      painter.drawPath(front);
      break;
    }
  }
}

QImage Render(Glyph glyph, int size, bool enabled) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Rgb(enabled ? kDarkGreyRgb : kDisabledSquareRgb));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // At 32 pixels the scale is 2, so the Stop square becomes 14 pixels wide, starting at 9.
  painter.scale(size / 16.0, size / 16.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  DrawSymbol(painter, glyph);
  return image;
}

// Draws the glyph at whatever size a button asks for, so it stays sharp when scaled.
class GlyphIconEngine : public QIconEngine {
 public:
  explicit GlyphIconEngine(Glyph glyph) : glyph_(glyph) {}

  QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const int side = qMin(rect.width(), rect.height());
    if (side <= 0) return;
    // A 20 by 16 rect gives a 16-pixel square offset two pixels to the right.
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    painter->drawImage(square, Render(glyph_, side, mode != QIcon::Disabled));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = qMin(size.width(), size.height());
    if (side <= 0) return QPixmap();
    const bool enabled = mode != QIcon::Disabled;
    // Side 24 enabled gives key 49 and disabled gives 48, so the two modes never share an entry.
    const qint64 key = qint64(side) * 2 + (enabled ? 1 : 0);
    auto found = cache_.constFind(key);
    if (found == cache_.constEnd()) {
      found = cache_.insert(key, QPixmap::fromImage(Render(glyph_, side, enabled)));
    }
    return *found;
  }

  // Reports a square even for a wider request, matching what pixmap returns.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = qMin(size.width(), size.height());
    return QSize(side, side);
  }

 private:
  Glyph glyph_;
  QHash<qint64, QPixmap> cache_;
};

}  // namespace

// Sizes below 1 are raised to 1, so the image is never empty.
QImage RenderGlyph(Glyph glyph, int size) { return Render(glyph, qMax(1, size), true); }

QIcon MakeGlyph(Glyph glyph) { return QIcon(new GlyphIconEngine(glyph)); }

}  // namespace tonaro::ui
