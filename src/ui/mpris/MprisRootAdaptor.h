/*
 * The property and slot names are exported to the bus as written. Most properties are fixed
 * constants that are answered without asking the service.
 */
#pragma once

// org.mpris.MediaPlayer2: the player as an application (raise, quit, name).

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace tonaro::ui {

class MprisService;

class MprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
  Q_PROPERTY(bool Fullscreen READ Fullscreen)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit MprisRootAdaptor(MprisService& service);

  // Raise and Quit are both carried out through the service, so both are offered unconditionally.
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool CanSetFullscreen() const { return false; }
  bool Fullscreen() const { return false; }
  // No TrackList interface is exported, so clients have only the player interface's Metadata to go
  // on.
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Tonaro"); }
  // Names the desktop entry file without its .desktop suffix, as MPRIS expects.
  QString DesktopEntry() const { return QStringLiteral("tonaro"); }
  // What OpenUri takes: local files and the addresses the player streams.
  QStringList SupportedUriSchemes() const;
  QStringList SupportedMimeTypes() const;

 public slots:
  void Raise();
  void Quit();

 private:
  MprisService& service_;
};

}  // namespace tonaro::ui
