/*
 * Converts design units to pixels with a factor taken from the primary screen's logical dpi,
 * unless a positive override has been set.
 */
#include "widgets/DesignScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace tonaro::ui {
namespace {

constexpr double kDesignDpi = 120.0;
double g_override = 0.0;

}  // namespace

double DesignScaleFactor() {
  if (g_override > 0.0) return g_override;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  const double dpi = screen->logicalDotsPerInch();
  return dpi > 0.0 ? dpi / kDesignDpi : 1.0;
}

// At 96 dpi the factor is 0.8, so Px(15) gives 12.
int Px(int designUnits) { return qRound(designUnits * DesignScaleFactor()); }

QRect PxRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

void OverrideDesignScaleFactor(double factor) { g_override = factor > 0.0 ? factor : 0.0; }

}  // namespace tonaro::ui
