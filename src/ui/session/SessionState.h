#pragma once

// What the player remembers between runs, apart from the playlist itself
// (kept as a PLS file beside it), and the small file it lives in.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

namespace tonaro::ui {

struct SessionState {
  int volume = 90;  // the volume slider, 0..100
  bool listShown = false;
  std::optional<QPoint> windowPlace;  // the window's top left corner
  int currentIndex = -1;              // the current entry; -1: none
  std::int32_t positionMs = 0;        // the place in the current entry
  QString filesFolder;                // where the open-files dialog was last used
  QString listFolder;                 // where a list was last loaded or saved
  // The continuous-play option ("Sviraj redom"), kept for it once it exists.
  std::optional<bool> continuousPlay;

  bool operator==(const SessionState&) const = default;
};

enum class SessionRead { Absent, Read, Damaged };

// Reads `path`; `error` says why on Damaged (unreadable, not ours, bad values).
SessionRead ReadSessionState(const QString& path, SessionState& state, QString& error);
// Replaces `path` atomically (its folder made when missing). False on failure.
bool WriteSessionState(const QString& path, const SessionState& state, QString& error);

// Where the state and the playlist live: the user's configuration and data
// folders of the application.
QString SessionStatePath();
QString SessionPlaylistPath();

}  // namespace tonaro::ui
