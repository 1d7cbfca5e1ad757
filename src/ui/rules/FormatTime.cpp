/*
 * Splits whole seconds into minutes and remainder. Negative input counts as 0, so -5 shows
 * "00:00".
 */
#include "rules/FormatTime.h"

namespace tonaro::ui {

QString FormatTime(std::int32_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  const std::int32_t minutes = Seconds / 60;
  const std::int32_t seconds = Seconds % 60;
  return QStringLiteral("%1:%2")
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'));
}

}  // namespace tonaro::ui
