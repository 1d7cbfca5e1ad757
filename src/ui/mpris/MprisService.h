#pragma once

// The player on the session bus as org.mpris.MediaPlayer2.tonaro: the
// desktop's media keys and sound applet drive it, and it tells them what it
// plays. Every method runs through the main window's command path, so the
// window shows what a remote control did as if its own button was pressed.
//
// Changes are published (PropertiesChanged, Seeked) after each remote
// command and on the ticks of the window's display timer, which runs while
// anything it shows can change and sleeps otherwise; nothing here polls.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "mpris/MprisTrack.h"

namespace tonaro::ui {

class MprisPlayerAdaptor;
class TFormPlayer;

inline constexpr char kMprisObjectPath[] = "/org/mpris/MediaPlayer2";
inline constexpr char kMprisServiceName[] = "org.mpris.MediaPlayer2.tonaro";

// What the player interface publishes, apart from the position.
struct MprisSnapshot {
  QString status;
  QString trackId;
  TrackInfo track;
  int volume = 0;  // the volume slider, 0..100
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canPlay = false;
  bool canSeek = false;
};

// The player interface's properties that differ between two snapshots, as
// PropertiesChanged carries them.
QVariantMap ChangedProperties(const MprisSnapshot& before, const MprisSnapshot& after);

class MprisService : public QObject {
  Q_OBJECT

 public:
  ~MprisService() override;

  // The bus name taken: the well-known name, or one per instance when
  // another player of ours holds it.
  const QString& serviceName() const { return serviceName_; }

  // For the adaptors.
  MprisSnapshot Look();
  std::int64_t PositionUs();
  void Raise();
  // A file (file:// address) or a network address, as if handed by a second start.
  void OpenUri(const QString& uri);
  void Quit();
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();
  void Seek(std::int64_t offsetUs);
  void SetPosition(const QString& trackId, std::int64_t positionUs);
  void SetVolume(double volume);

 private:
  friend std::unique_ptr<MprisService> StartMpris(TFormPlayer& form, const QDBusConnection& bus);
  MprisService(TFormPlayer& form, const QDBusConnection& bus);
  bool Register();
  // Runs `handler` through the window's command path, then publishes.
  void Command(const std::function<void()>& handler);
  // The same for a seek, which says whether it moved the position.
  void SeekCommand(const std::function<bool()>& seek);
  // Sends what changed since the last call.
  void Publish();
  void EmitSeeked(std::int64_t positionMs);

  TFormPlayer& form_;
  QDBusConnection bus_;
  QString serviceName_;
  MprisPlayerAdaptor* player_ = nullptr;
  TrackIds trackIds_;
  MprisSnapshot published_;
  std::int64_t publishedPositionMs_ = 0;
  QElapsedTimer sincePublished_;
};

// Puts `form` on `bus`. Null when there is no bus or it refuses us: the
// program then runs as before, and says nothing about it.
std::unique_ptr<MprisService> StartMpris(TFormPlayer& form, const QDBusConnection& bus);

}  // namespace tonaro::ui
