#pragma once

#include <QString>

namespace tonaro::ui {

// Makes sure the folder "LISTE" for saved lists exists and returns its path.
// It lives beside the executable (`executableDir`) when that folder can be
// written (a portable install); otherwise, as under /usr/bin, in the user's
// data folder, created with its missing parents. A failure is not reported:
// the path is returned all the same.
QString EnsureListFolder(const QString& executableDir);

}  // namespace tonaro::ui
