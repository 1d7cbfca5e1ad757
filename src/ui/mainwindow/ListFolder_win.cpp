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

QString EnsureListFolder(const QString& executableDir) {
  // Beside the executable for a portable copy; an installed one cannot write
  // there, so its lists go to the user's application-data folder.
  const QString beside = QDir(executableDir).filePath(kFolderName);
  if (CanWriteIn(beside)) return QDir::toNativeSeparators(beside);
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString path = QDir(base).filePath(kFolderName);
  QDir().mkpath(path);
  return QDir::toNativeSeparators(path);
}

}  // namespace tonaro::ui
