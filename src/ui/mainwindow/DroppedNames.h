#pragma once

// What a drag onto the main window carries, as names for the player: the
// files of a `text/uri-list` as they are (adding applies its own rules to
// them), the playable files under each dropped folder (walked in name
// order), and the http, https and ftp addresses of the list, or of plain
// text when there is no list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace tonaro::ui {

// True when the drag carries a local file or folder, or a network address.
bool CarriesDroppedNames(const QMimeData& data);

// The names in the order they were dropped; `playable` picks the files kept
// from a folder.
std::vector<std::string> DroppedNames(const QMimeData& data,
                                      const std::function<bool(std::string_view)>& playable);

}  // namespace tonaro::ui
