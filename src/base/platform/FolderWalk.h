#pragma once

// The files under a folder, for a folder dropped on the window: every file
// of the folder and of its subfolders, depth first, each folder's entries in
// name order (ASCII letters without case, then bytes). Links are followed,
// each folder at most once, so a link that points back up ends there.
// Entries that cannot be read (no permission, a dangling link, a folder that
// vanished) are skipped. Names are UTF-8 bytes, as the player takes them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tonaro::platform {

// The files under `folder` that `keep` accepts (it sees the full name). An
// unreadable or missing `folder` gives nothing.
std::vector<std::string> FilesUnderFolder(const std::string& folder,
                                          const std::function<bool(std::string_view)>& keep);

// True when `name` names a folder (following links).
bool IsFolder(const std::string& name);

}  // namespace tonaro::platform
