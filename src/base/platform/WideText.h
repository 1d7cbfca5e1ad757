#pragma once

// Text at the edge of the Windows system calls: the program keeps UTF-8, the
// system's wide-character (W) calls take UTF-16. Used by the *_win.cpp files
// only, and nowhere else.

#include <string>
#include <string_view>

namespace tonaro::platform {

// UTF-8 to UTF-16. Bytes that are not valid UTF-8 (names from lists made by
// older Windows programs) are read as Windows-1250, the users' code page.
std::wstring WideFromUtf8(std::string_view text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The C library's error number for a Win32 error code, so that callers tell
// a missing file from an unreadable one the same way on every system.
int ErrnoFromSystemError(unsigned long error);

// The system's text for a Win32 error code, in UTF-8, without a line end.
std::string SystemErrorText(unsigned long error);

}  // namespace tonaro::platform
