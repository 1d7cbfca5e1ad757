/*
 * Turns the player object's state into MPRIS values: the status text, the track info and metadata
 * map, track ids, and a test that tells a seek from ordinary playback. TrackIds keeps the only
 * state, which is the last source and index it was given.
 */
#include "mpris/MprisTrack.h"

#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>
#include <cstdlib>

#include "player/AudioObject.h"
#include "rules/TextDecoding.h"
#include "text/AsciiText.h"

namespace tonaro::ui {

namespace {

// More than the display timer's period and a device buffer together, so that
// playing on between two looks is never taken for a jump.
constexpr std::int64_t kJumpToleranceMs = 1000;

bool IsNetworkAddress(const std::string& source) {
  // The text is trimmed and upper-cased first, so a leading space or lower-case scheme still
  // counts.
  const std::string t = ascii::Upper(ascii::Trim(source));
  return ascii::StartsWith(t, "HTTP:") || ascii::StartsWith(t, "HTTPS:") ||
         ascii::StartsWith(t, "FTP:");
}

}  // namespace

QString PlaybackStatusText(std::int32_t state) {
  switch (state) {
    case asPlaying:
      return QStringLiteral("Playing");
    case asPaused:
      return QStringLiteral("Paused");
    default:
      return QStringLiteral("Stopped");
  }
}

QString SourceUrl(const std::string& source) {
  const QString text = DecodeText(source);
  // A network address is decoded and trimmed but not re-encoded. A local path is made absolute and
  // then fully percent-encoded as a file URL.
  if (IsNetworkAddress(source)) return text.trimmed();
  return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

TrackInfo CurrentTrack(TAudioObject& player) {
  TrackInfo track;
  const std::string& source = player.FileName;
  // With no source the track has an empty title and URL and length 0, which MetadataMap then
  // leaves out.
  if (source.empty()) return track;
  track.url = SourceUrl(source);
  track.lengthUs = std::int64_t{player.GetLength()} * 1000;
  if (IsNetworkAddress(source)) {
    std::string name;
    std::string stationUrl;
    std::string song;
    player.GetStreamTags(std::string(), name, stationUrl, song);
    // For a stream, the station's current song is used as the title; without one, the display
    // title is used as for a file.
    if (!song.empty()) {
      track.title = DecodeText(song);
      return track;
    }
  }
  track.title = DecodeText(player.GetTitle(source));
  return track;
}

QVariantMap MetadataMap(const QString& trackId, const TrackInfo& track) {
  QVariantMap map;
  map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId)));
  if (trackId == QLatin1String(kMprisNoTrack)) return map;
  if (!track.title.isEmpty()) map.insert(QStringLiteral("xesam:title"), track.title);
  if (!track.url.isEmpty()) map.insert(QStringLiteral("xesam:url"), track.url);
  if (track.lengthUs > 0) map.insert(QStringLiteral("mpris:length"), qint64(track.lengthUs));
  return map;
}

QString TrackIds::IdFor(const std::string& source, int index) {
  if (source.empty()) return QString::fromLatin1(kMprisNoTrack);
  // A serial_ of 0 forces the first assignment. Example: ("a.mp3", 2) gives id 1, the same call
  // again gives 1, and ("a.mp3", 3) gives 2. An empty source returns NoTrack without changing the
  // state, so returning to the same entry keeps its id.
  if (serial_ == 0 || source != source_ || index != index_) {
    source_ = source;
    index_ = index;
    ++serial_;
  }
  return QStringLiteral("/org/example/tonaro/track/%1").arg(serial_);
}

bool PositionJumped(std::int64_t previousMs, std::int64_t elapsedMs, bool wasPlaying,
                    std::int64_t nowMs) {
  const std::int64_t expected = previousMs + (wasPlaying ? elapsedMs : 0);
  // While playing, the position may also have stood (paused in between) or
  // run on; only a move beyond both is a jump.
  if (wasPlaying && nowMs >= previousMs - kJumpToleranceMs &&
      nowMs <= expected + kJumpToleranceMs) {
    return false;
  }
  // Example: at 10,000 ms seen 500 ms ago while playing, the expected position is 10,500. A
  // position of 10,400 lies within 9,000..11,500, so it is no jump; 30,000 is 19,500 off, so it is
  // a jump. When the player was standing, 10,800 is only 800 off, so it is no jump.
  return std::llabs(nowMs - expected) > kJumpToleranceMs;
}

}  // namespace tonaro::ui
