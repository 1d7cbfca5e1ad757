/*
 * Pure helpers for the window's transport and display handlers. Each takes plain numbers or text
 * and returns the next value, keeping no state, so the handlers can call them in any order.
 */
#include "rules/DisplayRules.h"

#include <cmath>

#include "audio/AudioEngine.h"
#include "rules/FormatTime.h"

namespace tonaro::ui {

std::int32_t SeekTarget(int x, int width, std::int32_t lengthMs) {
  if (width <= 0) return 0;
  // For example, x 50 on a 200-pixel bar of a 240000 ms track gives 0.25 × 240000 = 60000. A press
  // left of the bar gives a negative target, which becomes 0 below.
  const double target = double(x) / double(width) * double(lengthMs);
  if (target <= 0.0) return 0;
  if (target >= double(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(std::trunc(target));
}

QString StateText(std::int32_t state, const QString& previous) {
  switch (state) {
    case asStopped:
    case asFinished:
      return QStringLiteral("Stop");
    case asPlaying:
      return QStringLiteral("Svira");
    case asPaused:
      return QStringLiteral("Pauza");
    default:
      return previous;
  }
}

ZoneShares NextSpectrumShares(int leftMeter, int rightMeter, ZoneShares current) {
  ZoneShares next = current;
  next.first = leftMeter / 2;
  if (next.first + current.second > 100) next.first = 100 - current.second;
  next.second = rightMeter / 2;
  if (next.second + next.first > 100) next.second = 100 - next.first;
  return next;
}

int PanelFirstShare(int meter, int secondShare) {
  return meter + secondShare > 100 ? 100 - secondShare : meter;
}

QString TitleLine(const QString& title, std::int32_t lengthMs) {
  return title + QStringLiteral(" (") + FormatTime(lengthMs / 1000) + QStringLiteral(") *** ");
}

QString RotateLeft(const QString& text) {
  // Empty or one-character text comes back as it is, so front() is never called on empty text.
  if (text.size() < 2) return text;
  return text.mid(1) + text.front();
}

QString ScrollingTitleToShow(const QString& titleText, const QString& scrollText, int lineLength) {
  return lineLength <= 26 ? titleText : scrollText;
}

}  // namespace tonaro::ui
