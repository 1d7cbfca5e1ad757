/*
 * Links the session bus to the main window. The constructor creates both adaptors, which forward
 * calls here; each command runs through RunCommand and is followed by Publish. Publish diffs a
 * fresh Look against the last published snapshot and sends one PropertiesChanged signal, plus
 * Seeked when the position moved other than by playing. Register must succeed first, and it also
 * ties Publish to the display timer.
 */
#include "mpris/MprisService.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "mainwindow/main.h"
#include "minipanel/formaDugmad.h"
#include "mpris/MprisPlayerAdaptor.h"
#include "mpris/MprisRootAdaptor.h"
#include "rules/NativeName.h"

namespace tonaro::ui {

namespace {
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
}

// Each entry carries the new value in bus form: a volume going from 40 to 55 adds Volume 0.55.
// Metadata is resent whole when the id or any track field differs.
QVariantMap ChangedProperties(const MprisSnapshot& before, const MprisSnapshot& after) {
  QVariantMap changed;
  if (before.status != after.status) changed.insert(QStringLiteral("PlaybackStatus"), after.status);
  if (before.trackId != after.trackId || !(before.track == after.track)) {
    changed.insert(QStringLiteral("Metadata"), MetadataMap(after.trackId, after.track));
  }
  if (before.volume != after.volume) {
    changed.insert(QStringLiteral("Volume"), after.volume / 100.0);
  }
  // CanPause is listed against the canPlay flag, so both change together.
  const struct {
    const char* name;
    bool MprisSnapshot::*flag;
  } flags[] = {
      {"CanGoNext", &MprisSnapshot::canGoNext}, {"CanGoPrevious", &MprisSnapshot::canGoPrevious},
      {"CanPlay", &MprisSnapshot::canPlay},     {"CanPause", &MprisSnapshot::canPlay},
      {"CanSeek", &MprisSnapshot::canSeek},
  };
  for (const auto& f : flags) {
    if (before.*f.flag != after.*f.flag) changed.insert(QString::fromLatin1(f.name), after.*f.flag);
  }
  return changed;
}

// Both adaptors take this object as their parent and are deleted with it. Only the player adaptor
// is kept, because Seeked is emitted through it.
MprisService::MprisService(TFormPlayer& form, const QDBusConnection& bus) : form_(form), bus_(bus) {
  new MprisRootAdaptor(*this);
  player_ = new MprisPlayerAdaptor(*this);
}

MprisService::~MprisService() {
  if (!serviceName_.isEmpty()) {
    bus_.unregisterObject(QString::fromLatin1(kMprisObjectPath));
    bus_.unregisterService(serviceName_);
  }
}

bool MprisService::Register() {
  if (!bus_.isConnected()) return false;
  if (!bus_.registerObject(QString::fromLatin1(kMprisObjectPath), this,
                           QDBusConnection::ExportAdaptors)) {
    return false;
  }
  // Every start is a new instance; a second one answers under a name of its own.
  const QString names[] = {
      QString::fromLatin1(kMprisServiceName),
      QString::fromLatin1(kMprisServiceName) + QStringLiteral(".instance") +
          QString::number(QCoreApplication::applicationPid()),
  };
  for (const QString& name : names) {
    // The first name the bus grants is kept. With pid 4321 and the well-known name already held,
    // the second attempt takes org.mpris.MediaPlayer2.tonaro.instance4321.
    if (bus_.registerService(name)) {
      serviceName_ = name;
      break;
    }
  }
  // Without a name the object is taken down again and serviceName_ stays empty, so the destructor
  // unregisters nothing.
  if (serviceName_.isEmpty()) {
    bus_.unregisterObject(QString::fromLatin1(kMprisObjectPath));
    return false;
  }
  // Sets the baseline, so the first Publish sends only what changed after registration.
  published_ = Look();
  publishedPositionMs_ = form_.player().GetPosition();
  sincePublished_.start();
  // The display timer ticks while anything shown can change (playing, a
  // title scrolling, after any command) and sleeps otherwise: the one moment
  // to look for changes that no command of ours made.
  connect(form_.TimerDisplay, &QTimer::timeout, this, &MprisService::Publish);
  return true;
}

MprisSnapshot MprisService::Look() {
  TAudioObject& player = form_.player();
  MprisSnapshot now;
  now.status = PlaybackStatusText(player.State);
  // IdFor updates trackIds_, so calling Look is what advances the id when the source or index
  // changes.
  now.trackId = trackIds_.IdFor(player.FileName, player.CurrentIndex());
  now.track = CurrentTrack(player);
  now.volume = form_.TrackVol->value();
  now.canGoNext = now.canGoPrevious = player.Count() > 0;
  now.canPlay = !player.FileName.empty() || player.State == asPaused;
  now.canSeek = player.GetLength() > 0;
  return now;
}

std::int64_t MprisService::PositionUs() {
  return std::int64_t{form_.player().GetPosition()} * 1000;
}

void MprisService::Publish() {
  const MprisSnapshot now = Look();
  const std::int64_t positionMs = form_.player().GetPosition();
  // If either the old or the new snapshot is playing, the run-on time is allowed for. This covers
  // a start or pause between two looks.
  const bool playing =
      published_.status == QLatin1String("Playing") || now.status == QLatin1String("Playing");
  // Checked only within one track on a seekable source; a change of track is announced through
  // Metadata instead.
  const bool jumped =
      now.trackId == published_.trackId && now.canSeek &&
      PositionJumped(publishedPositionMs_, sincePublished_.elapsed(), playing, positionMs);

  // The diff is taken against the old snapshot before it is replaced. Swapping these lines would
  // make every diff empty.
  const QVariantMap changed = ChangedProperties(published_, now);
  published_ = now;
  publishedPositionMs_ = positionMs;
  sincePublished_.restart();
  if (!changed.isEmpty()) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kMprisObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // Arguments follow the Properties interface: the interface name, the changed values and an
    // empty invalidated list.
    signal << kPlayerInterface << changed << QStringList();
    bus_.send(signal);
  }
  if (jumped) EmitSeeked(positionMs);
}

void MprisService::EmitSeeked(std::int64_t positionMs) { emit player_->Seeked(positionMs * 1000); }

void MprisService::Command(const std::function<void()>& handler) {
  form_.RunCommand(handler);
  Publish();
}

void MprisService::Raise() {
  Command([this] { form_.ComeToFront(); });
}

void MprisService::OpenUri(const QString& uri) {
  const QUrl url(uri);
  // A file URL becomes a local path; anything else, including a network address, passes through as
  // it came.
  const QString name = url.isLocalFile() ? url.toLocalFile() : uri;
  // After the reply has gone out: an address may take seconds to connect.
  QTimer::singleShot(0, this, [this, name] {
    form_.OpenHandedArguments({ToPlayerName(name)});
    Publish();
  });
}

void MprisService::Quit() {
  // After the reply has gone out: the program ends at the end of the command.
  QTimer::singleShot(0, this, [this] { Command([this] { form_.CloseFormBtnClick(); }); });
}

void MprisService::Play() {
  Command([this] {
    // Play on a track that is already playing does nothing, rather than restarting it.
    if (form_.player().State != asPlaying) form_.btnStartClick();
  });
}

void MprisService::Pause() {
  // Pausing what does not play would show "Pauza" over silence.
  Command([this] {
    if (form_.player().State == asPlaying) form_.btnPauzaClick();
  });
}

void MprisService::PlayPause() {
  Command([this] {
    if (form_.player().State == asPlaying) {
      form_.btnPauzaClick();
    } else {
      form_.btnStartClick();
    }
  });
}

void MprisService::Stop() {
  Command([this] { form_.btnStopClick(); });
}

void MprisService::Next() {
  Command([this] { form_.btnSledClick(); });
}

void MprisService::Previous() {
  Command([this] { form_.btnPredClick(); });
}

void MprisService::Seek(std::int64_t offsetUs) {
  SeekCommand([this, offsetUs] {
    TAudioObject& player = form_.player();
    const std::int64_t lengthUs = std::int64_t{player.GetLength()} * 1000;
    if (lengthUs <= 0) return false;  // a stream, or nothing open
    // Example: at 10,000 ms with an offset of -15,000,000 us, the target is -5,000,000 us, which
    // is clamped to 0 ms. A target exactly equal to the length is still set.
    const std::int64_t targetUs = std::int64_t{player.GetPosition()} * 1000 + offsetUs;
    if (targetUs > lengthUs) {
      form_.btnSledClick();  // past the end: as the next button
      // Returns false, so SeekCommand emits no Seeked here; the change of track reaches clients
      // through Publish.
      return false;
    }
    player.SetPosition(static_cast<std::int32_t>(std::max<std::int64_t>(targetUs, 0) / 1000));
    return true;
  });
}

void MprisService::SetPosition(const QString& trackId, std::int64_t positionUs) {
  SeekCommand([this, &trackId, positionUs] {
    TAudioObject& player = form_.player();
    // A request about an entry gone by does nothing.
    if (trackId != trackIds_.IdFor(player.FileName, player.CurrentIndex())) return false;
    if (positionUs < 0 || positionUs > std::int64_t{player.GetLength()} * 1000) return false;
    player.SetPosition(static_cast<std::int32_t>(positionUs / 1000));
    return true;
  });
}

void MprisService::SeekCommand(const std::function<bool()>& seek) {
  bool seeked = false;
  // seeked is read straight afterwards, so this relies on RunCommand having run the handler by the
  // time it returns.
  form_.RunCommand([&] { seeked = seek(); });
  if (seeked) {
    // Announced here, whatever its size; the next look then sees no jump.
    publishedPositionMs_ = form_.player().GetPosition();
    sincePublished_.restart();
    EmitSeeked(publishedPositionMs_);
  }
  Publish();
}

void MprisService::SetVolume(double volume) {
  // NaN becomes 0; other values are clamped and rounded, so 0.504 gives 50 and 1.7 gives 100.
  const int value = std::isnan(volume) ? 0 : int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
  Command([this, value] {
    // As if the slider was moved there; on the same position the slider
    // does not notify, so the volume is sent here.
    if (form_.TrackVol->value() == value) {
      form_.TrackVolChange();
    } else {
      form_.TrackVol->setValue(value);
    }
  });
}

std::unique_ptr<MprisService> StartMpris(TFormPlayer& form, const QDBusConnection& bus) {
  // The constructor is private, so only this friend can create the service. On failure the service
  // is destroyed on return, and its empty name makes the destructor skip unregistering.
  std::unique_ptr<MprisService> service(new MprisService(form, bus));
  if (!service->Register()) return nullptr;
  return service;
}

}  // namespace tonaro::ui
