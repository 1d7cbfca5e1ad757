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

// Full path for a path read from the list file `listFileName`. The path is
// first trimmed of characters of code 32 or less; network addresses
// (HasNetworkPrefix) stay unchanged. Then:
//   Windows: "\\x" (a share name) stays; "\x" gets the list file's drive
//            (its first two characters) put in front; "d:\x" stays; anything
//            else is joined to the list file's folder (up to its last "\").
//   POSIX:   every "\" becomes "/"; "/x" stays; "file://" (any case) with an
//            empty or "localhost" host gives its percent-decoded path ("%00"
//            is left as written; other hosts leave the URI as it is);
//            anything else is joined to the list file's folder (up to its
//            last "/"). Nothing is normalised: "../a" stays in the result.
std::string ResolveListPath(std::string_view path, std::string_view listFileName,
                            PathStyle style = NativePathStyle());

// The text to write into a list file for `path`, so that ResolveListPath()
// gives `path` back. Most names are written as they are. On POSIX a full
// name that the plain form would not carry through (a "\", a control byte,
// a blank or control byte at its end) is written as a percent-encoded
// "file://" address. Relative names are written as they are: they are read
// relative to the list that holds them.
std::string ListPathForWriting(std::string_view path, PathStyle style = NativePathStyle());

}  // namespace tonaro::platform
