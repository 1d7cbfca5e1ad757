#pragma once

class QWidget;

namespace tonaro::ui {

// For start-up measurements: when the environment variable
// TONARO_EXPOSE_MARK is set, prints "exposed <microseconds since the epoch>"
// to standard output the first time `window` is exposed. Otherwise nothing.
void MarkFirstExposure(QWidget& window);

}  // namespace tonaro::ui
