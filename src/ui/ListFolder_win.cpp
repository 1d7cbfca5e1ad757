#include <QDir>

#include "ui/ListFolder.h"

namespace tonaro::ui {

QString EnsureListFolder(const QString& executableDir) {
  // Only this one level is made; a failure leaves the dialogs to the system.
  const QString path = QDir(executableDir).filePath(QStringLiteral("LISTE"));
  QDir().mkdir(path);
  return path;
}

}  // namespace tonaro::ui
