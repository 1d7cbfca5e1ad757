#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "mainwindow/ListFolder.h"

namespace tonaro::ui {

namespace {

const QString kFolderName = QStringLiteral("LISTE");

// Whether files can be made in `folder`, made here if missing. Asked by
// trying: without the (slow, off by default) NTFS permission lookup Qt calls
// every folder writable that is not marked read-only, "C:\Program Files"
// included.
bool CanWriteIn(const QString& folder) {
  if (!QDir(folder).exists() && !QDir().mkdir(folder)) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("tonaro-XXXXXX.tmp")));
  return probe.open();
}

}  // namespace

bool IsInstalledProgramFolder(const QString& dir) {
  const QString path = QDir::cleanPath(QDir(dir).absolutePath());
  for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
    const QString root = QDir::cleanPath(qEnvironmentVariable(variable));
    if (root.isEmpty() || root == QStringLiteral(".")) continue;
    if (path.compare(root, Qt::CaseInsensitive) == 0 ||
        path.startsWith(root + QLatin1Char('/'), Qt::CaseInsensitive)) {
      return true;
    }
  }
  return false;
}

QString EnsureListFolder(const QString& executableDir) {
  // Beside the executable for a portable copy; an installed one keeps its
  // lists in the user's application-data folder even when run as an
  // administrator, who could write under "Program Files".
  const QString beside = QDir(executableDir).filePath(kFolderName);
  if (!IsInstalledProgramFolder(executableDir) && CanWriteIn(beside))
    return QDir::toNativeSeparators(beside);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString path = QDir(base).filePath(kFolderName);
  QDir().mkpath(path);
  return QDir::toNativeSeparators(path);
}

}  // namespace tonaro::ui
