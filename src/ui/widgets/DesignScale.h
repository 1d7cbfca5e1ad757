#pragma once

#include <QRect>

namespace tonaro::ui {

// The window layout is drawn for a 120-dpi screen; every position and size in the
// widgets is given in those design units and converted here.

// The primary screen's logical dpi / 120, or 1.0 when there is no screen.
double DesignScaleFactor();

// qRound(designUnits * DesignScaleFactor()).
int Px(int designUnits);

// A rectangle whose left, top, width and height are each converted with Px().
QRect PxRect(int left, int top, int width, int height);

// Fixes the factor (tests, or a caller that knows better); 0 returns to the screen's.
void OverrideDesignScaleFactor(double factor);

}  // namespace tonaro::ui
