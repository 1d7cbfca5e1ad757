#include "ui/widgets/ButtonGlyph.h"

#include <QPixmap>

#include "ui/widgets/Colours.h"

namespace tonaro::ui {

QImage RenderGlyph(Glyph, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Rgb(kDarkGreyRgb));
  return image;
}

QIcon MakeGlyph(Glyph glyph) { return QIcon(QPixmap::fromImage(RenderGlyph(glyph, 16))); }

}  // namespace tonaro::ui
