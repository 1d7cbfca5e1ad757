// What the media controls are told: status names, metadata, track ids, the
// properties that changed, and when the position counts as having jumped.

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QUrl>

#include "audio/AudioEngine.h"
#include "mpris/MprisService.h"
#include "mpris/MprisTrack.h"

namespace tonaro::test {
namespace {

using ui::MprisSnapshot;
using ui::TrackInfo;

// A raw 0 and asFinished both read as Stopped, just as asStopped does.
TEST(MprisTrackTest, PlaybackStatusFollowsThePlayState) {
  const struct {
    std::int32_t state;
    const char* status;
  } cases[] = {
      {0, "Stopped"},       {asStopped, "Stopped"},  {asPlaying, "Playing"},
      {asPaused, "Paused"}, {asFinished, "Stopped"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::PlaybackStatusText(c.state), QString::fromLatin1(c.status)) << c.state;
  }
}

// Leading spaces are trimmed and a scheme's case is kept. Local paths are percent-encoded, and a
// byte that is not valid UTF-8 is read the other way, so both spellings of the name give one URL.
// A relative path is resolved against the current directory.
TEST(MprisTrackTest, SourcesBecomeUrls) {
  const QString cwd = QDir::currentPath();
  const struct {
    std::string source;
    QString url;
  } cases[] = {
      {"http://radio.example:8000/live", "http://radio.example:8000/live"},
      {"  FTP://files.example/a.mp3", "FTP://files.example/a.mp3"},
      {"/music/a b.mp3", "file:///music/a%20b.mp3"},
      {"/music/\xC5\xA1um.wav", "file:///music/%C5%A1um.wav"},  // UTF-8 "šum"
      {"/music/\x9Aum.wav", "file:///music/%C5%A1um.wav"},      // Windows-1250 "šum"
      {"rel/a.ogg", QUrl::fromLocalFile(cwd + "/rel/a.ogg").toString(QUrl::FullyEncoded)},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::SourceUrl(c.source), c.url) << c.source;
}

TEST(MprisTrackTest, MetadataHoldsWhatIsKnown) {
  const QVariantMap full = ui::MetadataMap(QStringLiteral("/org/example/tonaro/track/3"),
                                           TrackInfo{"Tune", "file:///a.mp3", 61000000});
  EXPECT_EQ(full.value("mpris:trackid").value<QDBusObjectPath>().path(),
            "/org/example/tonaro/track/3");
  EXPECT_EQ(full.value("xesam:title").toString(), "Tune");
  EXPECT_EQ(full.value("xesam:url").toString(), "file:///a.mp3");
  // Pins the length to a qint64 variant rather than an int or a double.
  EXPECT_EQ(full.value("mpris:length").metaType(), QMetaType::fromType<qint64>());
  EXPECT_EQ(full.value("mpris:length").toLongLong(), 61000000);

  // A stream has no length; no entry has nothing but the id.
  const QVariantMap stream = ui::MetadataMap(QStringLiteral("/org/example/tonaro/track/4"),
                                             TrackInfo{"Song", "http://r", 0});
  EXPECT_FALSE(stream.contains("mpris:length"));
  // For the no-track id the map holds only the id, whatever the TrackInfo holds.
  const QVariantMap none =
      ui::MetadataMap(QString::fromLatin1(ui::kMprisNoTrack), TrackInfo{"x", "y", 5});
  EXPECT_EQ(none.keys(), QStringList{"mpris:trackid"});
}

TEST(MprisTrackTest, TrackIdsChangeWithTheCurrentSourceOnly) {
  // IdFor takes a source and its list index. The same pair as the current one returns the same id,
  // and any other pair gives a new one.
  ui::TrackIds ids;
  EXPECT_EQ(ids.IdFor("", 0), QString::fromLatin1(ui::kMprisNoTrack));
  const QString a = ids.IdFor("/a.mp3", 0);
  EXPECT_NE(a, QString::fromLatin1(ui::kMprisNoTrack));
  EXPECT_FALSE(a.startsWith("/org/mpris")) << "that namespace is reserved";
  EXPECT_EQ(ids.IdFor("/a.mp3", 0), a);
  const QString b = ids.IdFor("/b.mp3", 1);
  EXPECT_NE(b, a);
  // The same file at another place in the list is another entry; coming
  // back to the first is a new current entry too.
  EXPECT_NE(ids.IdFor("/b.mp3", 2), b);
  // Returning to an earlier pair gives a fresh id, so ids are not remembered per source.
  EXPECT_NE(ids.IdFor("/a.mp3", 0), a);
}

TEST(MprisTrackTest, ChangedPropertiesNameEachChangeOnce) {
  MprisSnapshot base;
  base.status = "Playing";
  base.trackId = "/t/1";
  base.track = TrackInfo{"A", "file:///a", 1000};
  base.volume = 90;
  // Each field change names its own properties. canPlay names both CanPause and CanPlay, and
  // keys() come sorted, so CanPause is listed first.
  const struct {
    const char* what;
    void (*change)(MprisSnapshot&);
    QStringList properties;
  } cases[] = {
      {"nothing", [](MprisSnapshot&) {}, {}},
      {"status", [](MprisSnapshot& s) { s.status = "Paused"; }, {"PlaybackStatus"}},
      {"track", [](MprisSnapshot& s) { s.trackId = "/t/2"; }, {"Metadata"}},
      {"title", [](MprisSnapshot& s) { s.track.title = "B"; }, {"Metadata"}},
      {"length", [](MprisSnapshot& s) { s.track.lengthUs = 0; }, {"Metadata"}},
      {"volume", [](MprisSnapshot& s) { s.volume = 25; }, {"Volume"}},
      {"next", [](MprisSnapshot& s) { s.canGoNext = true; }, {"CanGoNext"}},
      {"previous", [](MprisSnapshot& s) { s.canGoPrevious = true; }, {"CanGoPrevious"}},
      {"play", [](MprisSnapshot& s) { s.canPlay = true; }, {"CanPause", "CanPlay"}},
      {"seek", [](MprisSnapshot& s) { s.canSeek = true; }, {"CanSeek"}},
  };
  for (const auto& c : cases) {
    MprisSnapshot after = base;
    c.change(after);
    EXPECT_EQ(ui::ChangedProperties(base, after).keys(), c.properties) << c.what;
  }
  MprisSnapshot quieter = base;
  quieter.volume = 25;
  // Volume 25 is announced as 0.25.
  EXPECT_DOUBLE_EQ(ui::ChangedProperties(base, quieter).value("Volume").toDouble(), 0.25);
}

TEST(MprisTrackTest, OnlyMovesBeyondPlayingCountAsJumps) {
  const struct {
    std::int64_t previousMs, elapsedMs;
    bool playing;
    std::int64_t nowMs;
    bool jumped;
  } cases[] = {
      {10000, 250, true, 10250, false},     // played on
      {10000, 250, true, 10000, false},     // paused in between
      {10000, 250, true, 11000, false},     // a late buffer
      {10000, 250, true, 12000, true},      // forward
      {10000, 250, true, 8000, true},       // back
      {10000, 250, true, 0, true},          // to the start
      {10000, 60000, false, 10000, false},  // standing
      {10000, 60000, false, 30000, true},   // moved while standing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::PositionJumped(c.previousMs, c.elapsedMs, c.playing, c.nowMs), c.jumped)
        << c.previousMs << " +" << c.elapsedMs << " -> " << c.nowMs;
  }
}

}  // namespace
}  // namespace tonaro::test
