#pragma once

// File dialogs that start where the user last was: the folder of the last
// files chosen to play, and the one of the last list loaded or saved.

#include <QString>
#include <functional>

#include "dialogs/FileDialogs.h"

namespace tonaro::ui {

class FolderRememberingDialogs : public FileDialogs {
 public:
  explicit FolderRememberingDialogs(FileDialogs& inner) : inner_(inner) {}

  QStringList OpenFiles(const FileDialogRequest& request) override;
  QString SaveFile(const FileDialogRequest& request) override;
  QString OpenList(const FileDialogRequest& request) override;
  bool ConfirmReplace(const QString& fileName) override { return inner_.ConfirmReplace(fileName); }

  // Empty until a dialog returned a choice (or they were restored).
  QString filesFolder;
  QString listFolder;
  // Called when either folder changed.
  std::function<void()> changed;

 private:
  // The remembered folder when it still exists; the request's otherwise.
  static FileDialogRequest StartingIn(const FileDialogRequest& request, const QString& folder);
  void Remember(QString& folder, const QString& chosen);

  FileDialogs& inner_;
};

}  // namespace tonaro::ui
