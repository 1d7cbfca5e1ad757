#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>

#include "mainwindow/ListFolder.h"

namespace tonaro::ui {

namespace {

const QString kFolderName = QStringLiteral("LISTE");

// Beside the program only in a folder of the running user's own: root may
// write anywhere, and a list folder in /usr/bin or in another user's copy
// would belong to root.
bool IsPortableFolder(const QString& dir) {
  const QFileInfo info(dir);
  return info.isDir() && info.isWritable() && !IsInstalledProgramFolder(dir) &&
         info.ownerId() == ::geteuid();
}

}  // namespace

bool IsInstalledProgramFolder(const QString& dir) {
  // The folders the package manager, Flatpak, Snap, Nix/Guix and an
  // administrator's `make install` put programs in.
  static const std::array<QString, 9> kInstalledRoots = {
      QStringLiteral("/usr"),  QStringLiteral("/bin"),       QStringLiteral("/sbin"),
      QStringLiteral("/lib"),  QStringLiteral("/opt"),       QStringLiteral("/app"),
      QStringLiteral("/snap"), QStringLiteral("/nix/store"), QStringLiteral("/gnu/store")};
  // Resolved, so a link from a home folder into /usr still counts as /usr.
  const QString canonical = QFileInfo(dir).canonicalFilePath();
  const QString path = QDir::cleanPath(canonical.isEmpty() ? QDir(dir).absolutePath() : canonical);
  for (const QString& root : kInstalledRoots) {
    if (path == root || path.startsWith(root + QLatin1Char('/'))) return true;
  }
  // An install prefix of the user's own, as `cmake --install --prefix
  // ~/.local` makes it: the program in PREFIX/bin beside PREFIX/share.
  const QDir folder(path);
  return folder.dirName() == QStringLiteral("bin") &&
         QFileInfo(QDir(path + QStringLiteral("/..")).filePath(QStringLiteral("share"))).isDir();
}

QString EnsureListFolder(const QString& executableDir) {
  if (IsPortableFolder(executableDir)) {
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
