#pragma once

#include <QRect>

class QPainter;

namespace tonaro::ui {

// A one-pixel bevel along the edges of `rect`: raised has the light edge top-left and the
// shadow bottom-right, lowered the other way round.
void DrawBevel(QPainter& painter, const QRect& rect, bool raised);

}  // namespace tonaro::ui
