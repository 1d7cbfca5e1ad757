/*
 * The Q_PROPERTY and public slot names are exported to the bus exactly as written, so renaming one
 * changes the interface that clients see. The adaptor takes the service as its QObject parent, and
 * the service emits Seeked through it.
 */
#pragma once

// org.mpris.MediaPlayer2.Player: transport, position, volume and metadata.
// Every method hands over to the service, which runs it through the main
// window's command path.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace tonaro::ui {

class MprisService;

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate WRITE setRate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE setVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit MprisPlayerAdaptor(MprisService& service);

  QString PlaybackStatus() const;
  double Rate() const { return 1.0; }
  void setRate(double) {}  // one speed only
  QVariantMap Metadata() const;
  double Volume() const;
  void setVolume(double volume);
  // Given in microseconds. Position is never part of PropertiesChanged, so clients learn of jumps
  // only from Seeked.
  qlonglong Position() const;
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool CanPlay() const;
  bool CanPause() const;
  bool CanSeek() const;
  bool CanControl() const { return true; }

 public slots:
  void Next();
  void Previous();
  void Pause();
  void PlayPause();
  void Stop();
  void Play();
  void Seek(qlonglong Offset);
  void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
  void OpenUri(const QString& Uri);

 signals:
  // Carries the new position in microseconds and is emitted through MprisService::EmitSeeked.
  void Seeked(qlonglong Position);

 private:
  // Bound at construction. The service is also this adaptor's QObject parent, so it outlives the
  // adaptor.
  MprisService& service_;
};

}  // namespace tonaro::ui
