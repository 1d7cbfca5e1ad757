#pragma once

#include <QString>

namespace tonaro::ui {

// Makes sure the folder "LISTE" for saved lists exists and returns its path.
// It lives beside the executable (`executableDir`) only for a portable copy:
// a folder of the user's own that can be written. An installed program
// (under /usr, /opt, "Program Files" and the like) never writes beside
// itself, whoever runs it, root included: its lists go to the user's data
// folder, created with its missing parents. A failure is not reported: the
// path is returned all the same.
QString EnsureListFolder(const QString& executableDir);

// Whether `dir` is where installed programs live (the package manager's or
// the administrator's folders), judged by its path alone.
bool IsInstalledProgramFolder(const QString& dir);

}  // namespace tonaro::ui
