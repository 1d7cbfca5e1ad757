#pragma once

#include <QString>

namespace tonaro::ui {

// The name a list is saved under: the chosen name when its extension (from
// the last "." after the last separator, ASCII letters without case) is
// ".pls", else the chosen name followed by ".pls" ('mix.m3u' gives
// 'mix.m3u.pls'). The content is PLS in every case.
QString WithListExtension(const QString& chosen);

}  // namespace tonaro::ui
