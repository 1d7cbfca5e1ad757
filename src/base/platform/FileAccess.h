#pragma once

// Checks on files the user names, made without reading them.

#include <string>

#include "platform/ListFileIO.h"

namespace tonaro::platform {

// Opens `fileName` for reading and closes it again without reading a byte, so
// that a file picked by mistake (a long recording, a device) costs nothing.
// Fails with the system's error number and reason when it cannot be opened;
// a folder fails with EISDIR, as a folder is no file to read.
FileResult CheckCanOpen(const std::string& fileName);

}  // namespace tonaro::platform
