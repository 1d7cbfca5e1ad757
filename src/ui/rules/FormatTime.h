#pragma once

#include <QString>
#include <cstdint>

namespace tonaro::ui {

// Whole seconds as "mm:ss", two digits each. Minutes count on past the hour
// (3725 s is "62:05") so that long tracks and streams keep a true time. The
// separator is always ":", whatever the locale.
QString FormatTime(std::int32_t Seconds);

}  // namespace tonaro::ui
