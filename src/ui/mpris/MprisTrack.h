#pragma once

// What the desktop's media controls are told about the player: the play
// status, the current entry's metadata and the controls that apply, read
// from the player object as the window shows them.

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>

namespace tonaro {
class TAudioObject;
}

namespace tonaro::ui {

inline constexpr char kMprisNoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// "Playing", "Paused" or "Stopped" for a play-state code; a finished track
// and a player that has never played count as stopped.
QString PlaybackStatusText(std::int32_t state);

// The current entry: its title (for a stream the song the station names, or
// its display title while there is none), its address as a URL, its length.
struct TrackInfo {
  QString title;
  QString url;
  std::int64_t lengthUs = 0;  // 0: unknown (a stream)
  bool operator==(const TrackInfo&) const = default;
};
TrackInfo CurrentTrack(TAudioObject& player);

// The URL of a source: a network address as it is, a local path as a file URL.
QString SourceUrl(const std::string& source);

// The metadata map: the track id, and the title, URL and length when known.
// With the track id kMprisNoTrack the map holds nothing else.
QVariantMap MetadataMap(const QString& trackId, const TrackInfo& track);

// Track ids: the same id for as long as the same source stays current, a
// new one as soon as another source (or another entry) becomes current.
class TrackIds {
 public:
  QString IdFor(const std::string& source, int index);

 private:
  std::string source_;
  int index_ = -1;
  std::uint64_t serial_ = 0;
};

// Whether the position moved other than by playing: from `previousMs`, seen
// `elapsedMs` ago while playing (`wasPlaying`) or standing, to `nowMs`.
bool PositionJumped(std::int64_t previousMs, std::int64_t elapsedMs, bool wasPlaying,
                    std::int64_t nowMs);

}  // namespace tonaro::ui
