#pragma once

// Text that comes from files and streams reaches the window as bytes. Bytes
// that are valid UTF-8 are read as UTF-8; anything else as Windows-1250, the
// code page of the program's users.

#include <QString>
#include <string_view>

namespace tonaro::ui {

QString DecodeText(std::string_view bytes);
QString DecodeWindows1250(std::string_view bytes);

}  // namespace tonaro::ui
