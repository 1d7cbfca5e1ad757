// The player on a private session bus, called with busctl as the desktop's
// sound applet would: every method drives the main window's command path,
// and PropertiesChanged tells what changed, whoever changed it.

#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <atomic>

#include "PrivateBus.h"
#include "minipanel/formaDugmad.h"
#include "mpris/MprisService.h"
#include "ui/FormFixture.h"
#include "widgets/CaptionStrip.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

// The object path and the two interfaces that every busctl call here targets: kRoot carries
// Identity, DesktopEntry, CanQuit, CanRaise, Raise and Quit, and kPlayer carries the transport.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");

// Each QDBusConnection in one process needs a name of its own, so a process-wide counter hands out
// mpris-test-1, mpris-test-2 and so on, and no two connections ever share a name.
QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("mpris-test-%1").arg(++counter);
}

class MprisBusTest : public FormFixture {
 protected:
  // One dbus-daemon serves the whole suite; it is created after the base suite setup and deleted
  // in teardown, and deleting it ends the daemon.
  static void SetUpTestSuite() {
    FormFixture::SetUpTestSuite();
    bus_ = new PrivateBus;
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  // Each test gets two fresh connections: one that the player registers on and one that the test
  // listens on. The empty-address check stops the test at once when the daemon never printed an
  // address.
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_FALSE(bus_->address().isEmpty()) << "dbus-daemon did not start";
    playerBus_ = Connect();
    listenerBus_ = Connect();
    ASSERT_TRUE(playerBus_.isConnected());
    ASSERT_TRUE(listenerBus_.isConnected());
  }

  // The service goes before the base fixture tears down; the named connections are closed last.
  void TearDown() override {
    service_.reset();
    FormFixture::TearDown();
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  }

  // The name is recorded so that TearDown can disconnect every connection this test opened,
  // including the one given to a second player.
  QDBusConnection Connect() {
    const QString name = NewConnectionName();
    connections_.push_back(name);
    return QDBusConnection::connectToBus(bus_->address(), name);
  }

  // Puts the window on the bus and listens to what it announces.
  void Publish(ui::TFormPlayer& form) {
    // StartMpris gives null when it cannot publish; name_ becomes the destination for busctl and
    // for both signal subscriptions.
    service_ = ui::StartMpris(form, playerBus_);
    ASSERT_NE(service_, nullptr);
    name_ = service_->serviceName();
    ASSERT_TRUE(listenerBus_.connect(
        name_, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), &changes_, SLOT(Received(QDBusMessage))));
    ASSERT_TRUE(listenerBus_.connect(name_, kPath, kPlayer, QStringLiteral("Seeked"), &seeks_,
                                     SLOT(Received(qlonglong))));
  }

  // `busctl --user call` of a method without a reply; false when it failed.
  bool Call(const QString& method, const QStringList& typedArguments = {},
            const QString& interface = kPlayer) {
    // "--" ends busctl's own options, so a negative argument such as the -2500000 given to Seek is
    // passed to the method rather than parsed as an option.
    const PrivateBus::Result r =
        bus_->Busctl(QStringList{"call", "--", name_, kPath, interface, method} + typedArguments);
    // EXPECT rather than ASSERT, so the helper can still return the outcome; a failure records
    // busctl's stderr.
    EXPECT_EQ(r.exitCode, 0) << method.toStdString() << ": " << r.err.toStdString();
    return r.exitCode == 0;
  }

  // A property read with busctl: its value as busctl's JSON gives it.
  QJsonValue Get(const QString& property, const QString& interface = kPlayer) {
    const PrivateBus::Result r =
        bus_->Busctl({"--json=short", "get-property", name_, kPath, interface, property});
    EXPECT_EQ(r.exitCode, 0) << property.toStdString() << ": " << r.err.toStdString();
    // With --json=short busctl prints an object whose "data" holds the value; for a dictionary
    // such as Metadata, each entry is itself an object with its own "data", which Title and
    // TrackId unwrap.
    return QJsonDocument::fromJson(r.out).object().value("data");
  }

  QString Title() {
    return Get("Metadata").toObject()["xesam:title"].toObject()["data"].toString();
  }
  QString TrackId() {
    return Get("Metadata").toObject()["mpris:trackid"].toObject()["data"].toString();
  }

  // Waits for a PropertiesChanged that holds `property`; its value, or an
  // invalid variant when none came.
  QVariant WaitForChange(const QString& property, int timeoutMs = 3000) {
    // The scan starts at seen_, and a match moves seen_ past every earlier entry too. For example,
    // with changes [Volume, PlaybackStatus] and seen_ 0, waiting for PlaybackStatus matches index
    // 1 and sets seen_ to 2, so a later wait for Volume will not find index 0. On a timeout the
    // value stays invalid, and the caller's comparison fails.
    QVariant value;
    (void)QTest::qWaitFor(
        [&] {
          for (std::size_t i = seen_; i < changes_.changes.size(); ++i) {
            if (changes_.changes[i].contains(property)) {
              value = changes_.changes[i].value(property);
              seen_ = i + 1;
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return value;
  }

  static PrivateBus* bus_;
  // Both start as unconnected, empty-named connections until SetUp assigns real ones.
  QDBusConnection playerBus_{QString()};
  QDBusConnection listenerBus_{QString()};
  std::vector<QString> connections_;
  std::unique_ptr<ui::MprisService> service_;
  QString name_;
  ChangeLog changes_;
  // Index of the first entry in changes_ that no wait has consumed yet.
  std::size_t seen_ = 0;
  SeekLog seeks_;
};

PrivateBus* MprisBusTest::bus_ = nullptr;

QString FileOf(ui::TFormPlayer& form) {
  // Keeps only what follows the last slash, so "/x/list/a.mp3" gives "a.mp3".
  return QString::fromStdString(form.player().FileName).section('/', -1);
}

TEST_F(MprisBusTest, AnswersUnderTheWellKnownNameWithItsIdentity) {
  Publish(Start());
  EXPECT_EQ(name_, "org.mpris.MediaPlayer2.tonaro");
  EXPECT_EQ(Get("Identity", kRoot).toString(), "Tonaro");
  EXPECT_EQ(Get("DesktopEntry", kRoot).toString(), "tonaro");
  EXPECT_TRUE(Get("CanQuit", kRoot).toBool());
  EXPECT_TRUE(Get("CanRaise", kRoot).toBool());
  // Started with no list: stopped, no track id, nothing to go to or play, yet control is offered.
  EXPECT_EQ(Get("PlaybackStatus").toString(), "Stopped");
  EXPECT_EQ(TrackId(), "/org/mpris/MediaPlayer2/TrackList/NoTrack");
  EXPECT_FALSE(Get("CanGoNext").toBool());
  EXPECT_FALSE(Get("CanPlay").toBool());
  EXPECT_TRUE(Get("CanControl").toBool());
}

TEST_F(MprisBusTest, TransportMethodsDriveTheWindowsCommandPath) {
  ui::TFormPlayer& form = StartShown({PlsList("list.pls", {"a.mp3", "b.mp3", "c.mp3"})});
  Publish(form);
  EXPECT_TRUE(Get("CanGoNext").toBool());

  // Each step gives the method called, the status expected, the current file, and panel 0's text
  // after a status tick. Previous from a wraps to c and then goes to b; Next from b goes to c and
  // then wraps to a; Pause while stopped leaves the player stopped.
  const struct {
    const char* method;
    const char* status;
    const char* file;
    const char* panel0;
  } steps[] = {
      // A list given at start waits before its first entry.
      {"Next", "Playing", "a.mp3", "Svira"},      {"Pause", "Paused", "a.mp3", "Pauza"},
      {"PlayPause", "Playing", "a.mp3", "Svira"}, {"PlayPause", "Paused", "a.mp3", "Pauza"},
      {"Play", "Playing", "a.mp3", "Svira"},      {"Play", "Playing", "a.mp3", "Svira"},
      {"Stop", "Stopped", "a.mp3", "Stop"},       {"Pause", "Stopped", "a.mp3", "Stop"},
      {"Previous", "Playing", "c.mp3", "Svira"},  {"Previous", "Playing", "b.mp3", "Svira"},
      {"Next", "Playing", "c.mp3", "Svira"},      {"Next", "Playing", "a.mp3", "Svira"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.method);
    // The display's timers sleep; only the window's command path wakes them.
    form.Timer_Stat->stop();
    form.TimerDisplay->stop();
    ASSERT_TRUE(Call(step.method));
    EXPECT_TRUE(form.Timer_Stat->isActive());
    EXPECT_EQ(Get("PlaybackStatus").toString(), step.status);
    EXPECT_EQ(FileOf(form), step.file);
    // Runs the status tick by hand, so panel 0 is updated without waiting for the timer.
    form.Timer_StatTimer();
    EXPECT_EQ(form.SB->panelText(0), step.panel0);
    // chopped(4) drops ".mp3", so the title expected for "a.mp3" is "a".
    EXPECT_EQ(Title(), QString::fromLatin1(step.file).chopped(4));
  }
  // Stop, then Play: from the beginning, as the window's start button does.
  lib_.SetPositionMs(form.player().Channel, 20000);
  ASSERT_TRUE(Call("Stop"));
  ASSERT_TRUE(Call("Play"));
  EXPECT_EQ(form.player().GetPosition(), 0);
}

TEST_F(MprisBusTest, ChangesAreAnnouncedWhoeverMadeThem) {
  ui::TFormPlayer& form = StartShown({PlsList("list.pls", {"a.mp3", "b.mp3"})});
  Publish(form);

  // From the applet: answered at once.
  ASSERT_TRUE(Call("Next"));
  EXPECT_EQ(WaitForChange("PlaybackStatus").toString(), "Playing");
  // Reads Metadata from the latest signal, which the test expects to carry it alongside the status
  // that just matched.
  const QVariantMap metadata = changes_.changes.back().value("Metadata").toMap();
  EXPECT_EQ(metadata.value("xesam:title").toString(), "a");
  EXPECT_TRUE(metadata.value("xesam:url").toString().endsWith("/a.mp3"));
  // The length is in microseconds: 60000000 is the 60 s track.
  EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 60000000);

  // From the window's own buttons and slider: with the display's next tick.
  form.btnPauza->click();
  EXPECT_EQ(WaitForChange("PlaybackStatus").toString(), "Paused");
  form.btnSled->click();
  EXPECT_EQ(WaitForChange("Metadata").toMap().value("xesam:title").toString(), "b");
  form.TrackVol->setValue(40);
  // Slider 40 of 100 is announced as 0.4.
  EXPECT_DOUBLE_EQ(WaitForChange("Volume").toDouble(), 0.4);

  // The end of a track.
  lib_.SetPositionMs(form.player().Channel, 60000);
  EXPECT_EQ(WaitForChange("PlaybackStatus").toString(), "Stopped");
  EXPECT_EQ(form.player().State, asFinished);
}

TEST_F(MprisBusTest, AStationsTitleIsAnnouncedAsItChanges) {
  const std::string url = "http://radio.example/live.mp3";
  fakes::FakeSource station;
  station.headers =
      std::string("ICY 200 OK\0icy-name:Radio One\0icy-url:http://one.example\0\0", 58);
  station.metadata = "StreamTitle='Band - Tune';";
  lib_.AddUrl(url, station);
  ui::TFormPlayer& form = StartShown({QString::fromStdString(url)});
  Publish(form);

  // A station has no length and cannot seek; its title is taken from StreamTitle.
  const QJsonObject metadata = Get("Metadata").toObject();
  EXPECT_EQ(metadata["xesam:title"].toObject()["data"].toString(), "Band - Tune");
  EXPECT_EQ(metadata["xesam:url"].toObject()["data"].toString(), QString::fromStdString(url));
  EXPECT_FALSE(metadata.contains("mpris:length"));
  EXPECT_FALSE(Get("CanSeek").toBool());

  const QString id = TrackId();
  // New ICY metadata changes the announced title but keeps the same track id.
  lib_.SetTags(form.player().Channel, tagtype::IcyMetadata, "StreamTitle='Next Song';");
  const QVariantMap changed = WaitForChange("Metadata").toMap();
  EXPECT_EQ(changed.value("xesam:title").toString(), "Next Song");
  EXPECT_EQ(TrackId(), id) << "the same station stays the same entry";

  // Seeking a stream does nothing.
  ASSERT_TRUE(Call("Seek", {"x", "10000000"}));
  EXPECT_TRUE(seeks_.positions.empty());
}

TEST_F(MprisBusTest, VolumeFromTheAppletMovesTheSlider) {
  ui::TFormPlayer& form = StartShown({Song("a.mp3")});
  Publish(form);
  // The initial 0.9 is the slider's 90 divided by 100.
  EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), 0.9);

  const struct {
    const char* volume;
    int slider;
  } cases[] = {
      // The slider already shows 90, but the library's own volume applies
      // until it is moved: asking for 0.9 must still send it.
      {"0.9", 90}, {"0.25", 25}, {"1.5", 100}, {"-1", 0}, {"0.555", 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    const PrivateBus::Result r =
        bus_->Busctl({"set-property", "--", name_, kPath, kPlayer, "Volume", "d", c.volume});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(form.TrackVol->value(), c.slider);
    EXPECT_EQ(lib_.Volume(), std::uint32_t(c.slider));
    EXPECT_EQ(lib_.GlobalVolumeStreams(), c.slider);
    // Read back as slider/100, so a request of 0.555 comes back as 0.56.
    EXPECT_DOUBLE_EQ(Get("Volume").toDouble(), c.slider / 100.0);
  }
}

TEST_F(MprisBusTest, SeekAndSetPositionMoveWithinTheEntry) {
  ui::TFormPlayer& form = StartShown({PlsList("list.pls", {"a.mp3", "b.mp3"})});
  Publish(form);
  ASSERT_TRUE(Call("Next"));  // a, 60 s
  ASSERT_EQ(FileOf(form), "a.mp3");
  const QString id = TrackId();
  EXPECT_TRUE(Get("CanSeek").toBool());

  const struct {
    const char* method;
    QStringList arguments;
    int positionMs;
    bool seeked;
  } steps[] = {
      {"Seek", {"x", "10000000"}, 10000, true},
      {"Seek", {"x", "-2500000"}, 7500, true},
      {"Seek", {"x", "-20000000"}, 0, true},
      {"SetPosition", {"ox", id, "30000000"}, 30000, true},
      {"SetPosition", {"ox", "/org/example/tonaro/track/999", "5000000"}, 30000, false},
      {"SetPosition", {"ox", id, "-1"}, 30000, false},
      {"SetPosition", {"ox", id, "60000001"}, 30000, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.method + (" " + step.arguments.join(' ')).toStdString());
    seeks_.positions.clear();
    ASSERT_TRUE(Call(step.method, step.arguments));
    EXPECT_EQ(form.player().GetPosition(), step.positionMs);
    // Position is in microseconds, so it equals the millisecond position times 1000.
    EXPECT_EQ(Get("Position").toInteger(), qint64(step.positionMs) * 1000);
    if (step.seeked) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !seeks_.positions.empty(); }, 3000));
      // The extra 50 ms lets a duplicate Seeked arrive, so the exact comparison would catch it.
      QTest::qWait(50);  // a second one would come with it
      EXPECT_EQ(seeks_.positions, std::vector<qlonglong>{qint64(step.positionMs) * 1000});
    } else {
      QTest::qWait(50);
      EXPECT_TRUE(seeks_.positions.empty());
    }
  }

  // Past the end acts as the next button.
  ASSERT_TRUE(Call("Seek", {"x", "40000000"}));
  EXPECT_EQ(FileOf(form), "b.mp3");
  EXPECT_NE(TrackId(), id);

  // A jump made on the window's seek bar is announced too.
  seeks_.positions.clear();
  form.ImageTrackPosMouseDown(121, 242);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seeks_.positions.empty(); }, 3000));
  // The click is expected to land at 30 s, announced as 30000000.
  EXPECT_EQ(seeks_.positions.back(), 30000000);
}

TEST_F(MprisBusTest, QuitClosesAsTheCloseButtonAndRaiseBringsTheWindowBack) {
  ui::TFormPlayer& form = StartShown({Song("a.mp3")});
  Publish(form);
  form.show();
  // Shown and then minimized, so Raise has a minimized window to bring back.
  form.showMinimized();
  ASSERT_TRUE(Call("Raise", {}, kRoot));
  EXPECT_FALSE(form.isMinimized());

  QSignalSpy terminate(&form, &ui::TFormPlayer::terminateRequested);
  ASSERT_TRUE(Call("Quit", {}, kRoot));
  // Quit is awaited through terminateRequested; the fixture's pauses_ count and the stopped state
  // are checked after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminate.count() == 1; }, 3000));
  EXPECT_EQ(pauses_, 1);
  EXPECT_EQ(form.player().State, asStopped);
}

TEST_F(MprisBusTest, RaiseWhileTheMiniPanelStandsInBringsThePanelForward) {
  ui::TFormPlayer& form = StartShown({Song("a.mp3")});
  ui::TfrmDugmad panel(form);
  form.setMiniPanel(&panel);
  Publish(form);
  // The caption is changed after the panel is shown, so only a fresh showing copies "Later title".
  form.Malipanel1->trigger();
  ASSERT_TRUE(panel.isVisible());
  form.CaptionPanel->setText(QStringLiteral("Later title - Tonaro"));

  ASSERT_TRUE(Call("Raise", {}, kRoot));
  // The panel was brought forward as a showing does (it copies the caption);
  // the main window stays behind it, so only one of the two is on screen.
  EXPECT_TRUE(panel.isVisible());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(panel.CaptionPanel->text(), "Later title - Tonaro");
}

TEST_F(MprisBusTest, ASecondPlayerAnswersUnderANameOfItsOwn) {
  ui::TFormPlayer& first = StartShown({Song("a.mp3")});
  Publish(first);
  fakes::FakeAudioLibrary otherLibrary;
  otherLibrary.AddStreamFile(Song("b.mp3").toStdString(), fakes::BytesOfMs(1000));
  RecordingMessages otherMessages;
  ui::TFormPlayer second(otherLibrary, ui::ToPlayerNames({Song("b.mp3")}), &otherMessages);
  second.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.startArgumentOpened(); }, 20000));
  // The first player holds the plain well-known name, so the second takes an instance-suffixed
  // one; it gets its own fake library and messages.
  const auto secondService = ui::StartMpris(second, Connect());
  ASSERT_NE(secondService, nullptr);
  EXPECT_TRUE(secondService->serviceName().startsWith("org.mpris.MediaPlayer2.tonaro.instance"));
  EXPECT_NE(secondService->serviceName(), name_);

  // Pointing name_ at the second service makes Call target it, while the first player keeps
  // playing.
  name_ = secondService->serviceName();
  ASSERT_TRUE(Call("Pause"));
  EXPECT_EQ(second.player().State, asPaused);
  EXPECT_EQ(first.player().State, asPlaying);
}

TEST(MprisNoBusTest, WithoutASessionBusThePlayerStartsSilently) {
  QtTestApp();
  fakes::FakeAudioLibrary library;
  RecordingMessages messages;
  ui::TFormPlayer form(library, {}, &messages);
  // Static so that the captureless lambda, which must convert to a QtMessageHandler function
  // pointer, can count every Qt message logged during StartMpris.
  static int warnings = 0;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString&) { ++warnings; });
  // A connection named "no-such-bus" was never opened, so StartMpris must give null without
  // logging anything or reporting an error.
  const auto service = ui::StartMpris(form, QDBusConnection(QStringLiteral("no-such-bus")));
  qInstallMessageHandler(previous);
  EXPECT_EQ(service, nullptr);
  EXPECT_EQ(warnings, 0);
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace
}  // namespace tonaro::test
