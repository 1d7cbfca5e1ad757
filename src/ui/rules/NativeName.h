#pragma once

// Names from Qt's dialogs and from the command line on their way to the
// player object: local paths in the platform's own separators, network
// addresses (http, https, ftp) unchanged, as bytes of the platform's 8-bit
// encoding.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace tonaro::ui {

std::string ToPlayerName(const QString& name);
std::vector<std::string> ToPlayerNames(const QStringList& names);

}  // namespace tonaro::ui
