#pragma once

// The program's one UTF-8 check: shortest forms only, no surrogates, nothing
// above U+10FFFF, no sequence cut short at the end.

#include <string_view>

namespace tonaro::text {

bool IsValidUtf8(std::string_view bytes);

}  // namespace tonaro::text
