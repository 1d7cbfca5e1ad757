/*
 * Restores and saves the session around the main window. The constructor reads the state file and
 * takes over the window's file dialogs; RestoreWindow and then RestoreList apply what was read.
 * listRestored_ blocks every save until RestoreList has run. Commands, window moves and folder
 * changes start the one-second debounce. That timer, the five-second playing timer and termination
 * all lead to SaveNow, which rewrites the playlist and the state file only where they differ from
 * the last write.
 */
#include "session/SessionKeeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "mainwindow/main.h"
#include "rules/NativeName.h"

namespace tonaro::ui {

namespace {

void SayIgnored(const QString& path, const QString& reason) {
  std::fprintf(stderr, "Tonaro: saved state %s ignored: %s\n", qPrintable(path),
               qPrintable(reason));
}

void SayNotSaved(const QString& path, const QString& reason) {
  std::fprintf(stderr, "Tonaro: could not save %s: %s\n", qPrintable(path), qPrintable(reason));
}

// Case-insensitive ASCII scheme test on the player's byte name. Only the name's byte is folded to
// lower case, since the prefixes are already lower case.
bool IsAddress(const std::string& name) {
  for (const char* scheme : {"http://", "https://", "ftp://"}) {
    const std::string_view prefix(scheme);
    if (name.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), name.begin(),
                   [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); })) {
      return true;
    }
  }
  return false;
}

}  // namespace

SessionKeeper::SessionKeeper(TFormPlayer& form, QString statePath, QString playlistPath)
    : QObject(nullptr),
      form_(form),
      statePath_(std::move(statePath)),
      playlistPath_(std::move(playlistPath)),
      dialogs_(form.fileDialogs()) {
  QString error;
  // Only a damaged file is reported. An absent file leaves restored_ at its defaults without a
  // word.
  if (ReadSessionState(statePath_, restored_, error) == SessionRead::Damaged) {
    SayIgnored(statePath_, error);
    restored_ = SessionState();
  }
  dialogs_.filesFolder = restored_.filesFolder;
  dialogs_.listFolder = restored_.listFolder;
  dialogs_.changed = [this] { Schedule(); };
  form_.setFileDialogs(dialogs_);

  debounce_.setSingleShot(true);
  debounce_.setInterval(kDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, &SessionKeeper::SaveNow);
  playing_.setInterval(kPlayingSaveMs);
  connect(&playing_, &QTimer::timeout, this, &SessionKeeper::SaveNow);
  // Every finished command schedules a save. A terminate request saves at once instead of waiting
  // for the debounce.
  connect(&form_, &TFormPlayer::commandRan, this, &SessionKeeper::Schedule);
  connect(&form_, &TFormPlayer::terminateRequested, this, &SessionKeeper::SaveNow);
  form_.installEventFilter(this);
}

SessionKeeper::~SessionKeeper() = default;

void SessionKeeper::RestoreWindow() {
  if (restored_.windowPlace) {
    // Only onto a screen that is still there.
    const QPoint place = *restored_.windowPlace;
    // The point 8 pixels inside the corner is the one tested. If no screen holds it, the window
    // keeps the place the system gave it.
    if (QGuiApplication::screenAt(place + QPoint(8, 8)) != nullptr) form_.move(place);
  }
  {
    // Shown only: sending it would open the sound device before the window shows.
    const QSignalBlocker quiet(form_.TrackVol);
    form_.TrackVol->setValue(restored_.volume);
  }
  // mnuListaClick toggles the pane, so it is called only when the shown state differs from the
  // remembered one.
  if (restored_.listShown != form_.listShown()) form_.mnuListaClick();
  if (restored_.continuousPlay) form_.SetContinuousPlay(*restored_.continuousPlay);
}

void SessionKeeper::RestoreList() {
  if (listRestored_) return;
  listRestored_ = true;
  TAudioObject& player = form_.player();
  // Sends the slider's value to the sound device now; RestoreWindow set it with signals blocked.
  form_.TrackVolChange();
  QFile list(playlistPath_);
  // A path that exists but is a folder, or cannot be opened, is reported and left alone. A missing
  // list simply means an empty start.
  if (list.exists() && (QFileInfo(playlistPath_).isDir() || !list.open(QIODevice::ReadOnly))) {
    SayIgnored(playlistPath_,
               list.errorString().isEmpty() ? QStringLiteral("not a file") : list.errorString());
  } else if (list.exists()) {
    list.close();
    player.LoadList(ToPlayerName(playlistPath_), true);
    player.SelectIndex(restored_.currentIndex);
    // A file comes back paused at its place, so that play goes on from there;
    // an address is only named (connecting may take seconds, and it has no place).
    if (!player.FileName.empty() && restored_.positionMs > 0 && !IsAddress(player.FileName)) {
      player.PlayFile(player.FileName);
      // The entry is paused and positioned only if playing really started. If the open fails, the
      // entry is only selected.
      if (player.State == asPlaying) {
        player.Pause();
        player.SetPosition(restored_.positionMs);
      }
    }
    form_.RefreshList();
  }
  // What was read counts as written: nothing is rewritten until it changes.
  written_ = Look();
  stateWritten_ = true;
  for (int i = 0; i < player.Count(); ++i) {
    writtenList_.emplace_back(player.Playlist().GetEntryFileName(i),
                              player.Playlist().GetEntryTitle(i));
  }
  // True only if the file exists. A missing list is therefore written at the first save, even when
  // the player's list is empty.
  listWritten_ = QFile::exists(playlistPath_);
}

SessionState SessionKeeper::Look() const {
  TAudioObject& player = form_.player();
  SessionState now;
  now.volume = form_.TrackVol->value();
  now.listShown = form_.listShown();
  now.windowPlace = form_.pos();
  // An entry counts only when a file is named and the index lies in 0..Count-1. Otherwise index -1
  // and position 0 are stored.
  const bool hasEntry = !player.FileName.empty() && player.CurrentIndex() >= 0 &&
                        player.CurrentIndex() < player.Count();
  now.currentIndex = hasEntry ? player.CurrentIndex() : -1;
  // Closing stops the player first; the place is kept all the same.
  now.positionMs = hasEntry && player.State != asFinished ? player.GetPosition() : 0;
  now.filesFolder = dialogs_.filesFolder;
  now.listFolder = dialogs_.listFolder;
  now.continuousPlay = form_.ContinuousPlay();
  return now;
}

bool SessionKeeper::ListDiffers() const {
  const TAudioObject& player = form_.player();
  if (!listWritten_ || int(writtenList_.size()) != player.Count()) return true;
  for (int i = 0; i < player.Count(); ++i) {
    if (writtenList_[size_t(i)].first != player.Playlist().GetEntryFileName(i) ||
        writtenList_[size_t(i)].second != player.Playlist().GetEntryTitle(i)) {
      return true;
    }
  }
  return false;
}

void SessionKeeper::Schedule() {
  // Nothing is scheduled before RestoreList, so changes at start-up cannot overwrite the saved
  // list with an empty one.
  if (listRestored_) debounce_.start();
}

void SessionKeeper::SaveNow() {
  if (!listRestored_) return;
  debounce_.stop();
  TAudioObject& player = form_.player();
  // Each save decides the playing timer. It runs while something plays, so the place is written
  // every five seconds, and it stops once playing is paused or stopped.
  if (player.State == asPlaying) {
    if (!playing_.isActive()) playing_.start();
  } else {
    playing_.stop();
  }

  if (ListDiffers()) {
    // A fresh file beside the list, then moved over it: the old list stays
    // whole until the new one is.
    const QString fresh = playlistPath_ + QStringLiteral(".new");
    QFile::remove(fresh);
    std::error_code error;
    // The error_code is filled but not checked here; it only keeps the call from throwing.
    std::filesystem::create_directories(
        std::filesystem::path(ToPlayerName(playlistPath_)).parent_path(), error);
    if (!player.SaveList(ToPlayerName(fresh))) {
      SayNotSaved(playlistPath_, QString::fromStdString(player.Playlist().LastError()));
    } else {
      // The same error_code is used again. rename clears it on success, so a failed
      // create_directories is never read as a failed rename.
      std::filesystem::rename(ToPlayerName(fresh), ToPlayerName(playlistPath_), error);
      if (error) {
        SayNotSaved(playlistPath_, QString::fromStdString(error.message()));
      } else {
        // The remembered list is refreshed only after a successful rename, so a failed write is
        // tried again at the next save.
        writtenList_.clear();
        for (int i = 0; i < player.Count(); ++i) {
          writtenList_.emplace_back(player.Playlist().GetEntryFileName(i),
                                    player.Playlist().GetEntryTitle(i));
        }
        listWritten_ = true;
      }
    }
  }

  const SessionState now = Look();
  // Skipped when nothing changed since the last successful write. A failed write leaves written_
  // as it was, so it is tried again.
  if (stateWritten_ && now == written_) return;
  QString error;
  if (WriteSessionState(statePath_, now, error)) {
    written_ = now;
    stateWritten_ = true;
  } else {
    SayNotSaved(statePath_, error);
  }
}

bool SessionKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &form_ && event->type() == QEvent::Move) Schedule();
  return false;
}

}  // namespace tonaro::ui
