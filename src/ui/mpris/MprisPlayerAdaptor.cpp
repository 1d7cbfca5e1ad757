/*
 * Serves the MPRIS player interface. Each property read takes a fresh snapshot from the service,
 * and each method call goes to the service method of the same name. Nothing is cached here, so
 * every value reflects the player at the moment it is read.
 */
#include "mpris/MprisPlayerAdaptor.h"

#include "mpris/MprisService.h"

namespace tonaro::ui {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const { return service_.Look().status; }

QVariantMap MprisPlayerAdaptor::Metadata() const {
  const MprisSnapshot now = service_.Look();
  return MetadataMap(now.trackId, now.track);
}

// The snapshot keeps the slider's 0..100 value and the bus gets 0.0..1.0, so a slider at 75 reads
// as 0.75.
double MprisPlayerAdaptor::Volume() const { return service_.Look().volume / 100.0; }

void MprisPlayerAdaptor::setVolume(double volume) { service_.SetVolume(volume); }

qlonglong MprisPlayerAdaptor::Position() const { return service_.PositionUs(); }

bool MprisPlayerAdaptor::CanGoNext() const { return service_.Look().canGoNext; }

bool MprisPlayerAdaptor::CanGoPrevious() const { return service_.Look().canGoPrevious; }

bool MprisPlayerAdaptor::CanPlay() const { return service_.Look().canPlay; }

// Pause is offered exactly when play is, from the same canPlay flag; ChangedProperties announces
// both from it too.
bool MprisPlayerAdaptor::CanPause() const { return service_.Look().canPlay; }

bool MprisPlayerAdaptor::CanSeek() const { return service_.Look().canSeek; }

void MprisPlayerAdaptor::Next() { service_.Next(); }

void MprisPlayerAdaptor::Previous() { service_.Previous(); }

void MprisPlayerAdaptor::Pause() { service_.Pause(); }

void MprisPlayerAdaptor::PlayPause() { service_.PlayPause(); }

void MprisPlayerAdaptor::Stop() { service_.Stop(); }

void MprisPlayerAdaptor::Play() { service_.Play(); }

void MprisPlayerAdaptor::Seek(qlonglong Offset) { service_.Seek(Offset); }

// Only the path's text is passed on. The service compares it with the current track id and ignores
// a request for any other entry.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  service_.SetPosition(TrackId.path(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) { service_.OpenUri(Uri); }

}  // namespace tonaro::ui
