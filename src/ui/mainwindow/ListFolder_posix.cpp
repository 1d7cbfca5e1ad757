#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "mainwindow/ListFolder.h"

namespace tonaro::ui {

namespace {
const QString kFolderName = QStringLiteral("LISTE");
}

QString EnsureListFolder(const QString& executableDir) {
  const QFileInfo exeDir(executableDir);
  if (exeDir.isDir() && exeDir.isWritable()) {
    const QString path = QDir(executableDir).filePath(kFolderName);
    QDir().mkdir(path);
    return path;
  }
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString path = QDir(base).filePath(kFolderName);
  QDir().mkpath(path);
  return path;
}

}  // namespace tonaro::ui
