/*
 * Draws a one-pixel two-tone frame around a rectangle with plain fills, swapping the light and
 * shadow colours between raised and lowered.
 */
#include "widgets/Bevel.h"

#include <QPainter>

#include "widgets/Colours.h"

namespace tonaro::ui {

void DrawBevel(QPainter& painter, const QRect& rect, bool raised) {
  if (rect.width() < 2 || rect.height() < 2) return;
  const QColor topLeft = Rgb(raised ? kBevelLightRgb : kBevelShadowRgb);
  const QColor bottomRight = Rgb(raised ? kBevelShadowRgb : kBevelLightRgb);
  // Top and left stop one pixel short, so the bottom-right colour owns the top-right and
  // bottom-left corners.
  painter.fillRect(rect.left(), rect.top(), rect.width() - 1, 1, topLeft);
  painter.fillRect(rect.left(), rect.top(), 1, rect.height() - 1, topLeft);
  painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
  painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
}

}  // namespace tonaro::ui
