#pragma once

// Path rules for names that come from list files, dialogs and the command
// line. Two styles: Windows (drive letters, "\" and ":" as separators) and
// POSIX ("/" as separator; "\" from lists made on Windows is read as "/").
// The program uses NativePathStyle(); tests run both.

#include <string>
#include <string_view>

namespace tonaro::platform {

enum class PathStyle { Windows, Posix };

PathStyle NativePathStyle();

// The part after the last separator (the whole name when it has none).
std::string FileNamePart(std::string_view path, PathStyle style = NativePathStyle());

// The extension including its dot: the text from the last "." that comes
// after the last separator; empty when there is none.
std::string ExtensionOf(std::string_view path, PathStyle style = NativePathStyle());

// The file name without folder and extension: the default title of a file.
std::string TitleFromPath(std::string_view path, PathStyle style = NativePathStyle());

// True when the path, upper-cased in ASCII, begins with "HTTP://", "HTTPS://"
// or "FTP://" (no trimming).
bool HasNetworkPrefix(std::string_view path);

// Full path for a path read from the list file `listFileName` (trimmed of
// characters of code 32 or less first). Network addresses stay unchanged.
std::string ResolveListPath(std::string_view path, std::string_view listFileName,
                            PathStyle style = NativePathStyle());

}  // namespace tonaro::platform
