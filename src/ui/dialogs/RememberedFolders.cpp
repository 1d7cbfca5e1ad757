/*
 * Wraps another FileDialogs so that each dialog starts in a remembered folder and records the
 * folder of what the user picked. The dialogs for files to play use filesFolder, while opening and
 * saving lists share listFolder; ConfirmReplace passes straight through.
 */
#include "dialogs/RememberedFolders.h"

#include <QFileInfo>

namespace tonaro::ui {

FileDialogRequest FolderRememberingDialogs::StartingIn(const FileDialogRequest& request,
                                                       const QString& folder) {
  FileDialogRequest changed = request;
  // A remembered folder that was removed, or is no longer a directory, is ignored and the
  // request's own folder stays.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) changed.folder = folder;
  return changed;
}

void FolderRememberingDialogs::Remember(QString& folder, const QString& chosen) {
  if (chosen.isEmpty()) return;
  // This is the folder that holds the choice: "/music/a/x.mp3" stores "/music/a". A cancel, which
  // is empty, leaves the folder alone, and changed fires only on a real change.
  const QString now = QFileInfo(chosen).absolutePath();
  if (now == folder) return;
  folder = now;
  if (changed) changed();
}

QStringList FolderRememberingDialogs::OpenFiles(const FileDialogRequest& request) {
  const QStringList chosen = inner_.OpenFiles(StartingIn(request, filesFolder));
  // Only the first chosen file decides the folder.
  if (!chosen.isEmpty()) Remember(filesFolder, chosen.front());
  return chosen;
}

QString FolderRememberingDialogs::SaveFile(const FileDialogRequest& request) {
  const QString chosen = inner_.SaveFile(StartingIn(request, listFolder));
  Remember(listFolder, chosen);
  return chosen;
}

QString FolderRememberingDialogs::OpenList(const FileDialogRequest& request) {
  const QString chosen = inner_.OpenList(StartingIn(request, listFolder));
  Remember(listFolder, chosen);
  return chosen;
}

}  // namespace tonaro::ui
