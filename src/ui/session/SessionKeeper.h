#pragma once

// Keeps the player as the user left it between runs: restores the remembered
// state at start-up and writes it back, atomically, a moment after anything
// changes (a command ran, the window moved, playing moved on), and at exit;
// so a crash loses at most the last few seconds.

#include <QObject>
#include <QString>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/RememberedFolders.h"
#include "session/SessionState.h"

namespace tonaro::ui {

class TFormPlayer;

class SessionKeeper : public QObject {
  Q_OBJECT

 public:
  // Reads the state (a damaged one is ignored with one line on standard
  // error) and wraps the window's file dialogs. Saves nothing until the list
  // has been restored, so an early command cannot replace it with nothing.
  SessionKeeper(TFormPlayer& form, QString statePath, QString playlistPath);
  ~SessionKeeper() override;

  // Before the window is first shown: its place, the volume slider (shown;
  // sent to the sound device later), the list pane.
  void RestoreWindow();
  // Once the window has been painted, before the start argument is opened:
  // the playlist, its current entry (paused at its place for a file, not
  // playing) and the volume.
  void RestoreList();
  // Writes what changed since the last write.
  void SaveNow();

  // After a change, the write waits this long for more changes.
  static constexpr int kDebounceMs = 1000;
  // While something plays, the place in it is written this often.
  static constexpr int kPlayingSaveMs = 5000;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SessionState Look() const;
  bool ListDiffers() const;
  void Schedule();

  TFormPlayer& form_;
  QString statePath_;
  QString playlistPath_;
  FolderRememberingDialogs dialogs_;
  SessionState restored_;
  bool listRestored_ = false;
  SessionState written_;
  bool stateWritten_ = false;
  std::vector<std::pair<std::string, std::string>> writtenList_;
  bool listWritten_ = false;
  QTimer debounce_;
  QTimer playing_;
};

}  // namespace tonaro::ui
