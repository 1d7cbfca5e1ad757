// The player as the user left it: written on change and at exit, restored at
// the next start; a damaged state ignored. On the fake library, with the
// state files in the test's own folder.

#include <QElapsedTimer>
#include <QListWidget>
#include <QSlider>
#include <cstdio>

#include "FormFixture.h"
#include "playlist/PlayListClass.h"
#include "session/SessionKeeper.h"

namespace tonaro::test {
namespace {

// Adds a SessionKeeper to FormFixture's form. keeper_ holds a reference to that form, so both
// StartKept and Close release it before the form is replaced or destroyed.
class SessionKeeperTest : public FormFixture {
 protected:
  // Both files live under the test's temporary dir_, in cfg and data subfolders that a fresh run
  // does not have yet.
  QString StatePath() const {
    return QDir(dir_.path()).filePath(QStringLiteral("cfg/session.json"));
  }
  QString ListPath() const {
    return QDir(dir_.path()).filePath(QStringLiteral("data/playlist.pls"));
  }

  // A start as the program makes it: the keeper restores the window before
  // the first showing and the list just before the start argument opens.
  ui::TFormPlayer& StartKept(const QStringList& arguments = {}) {
    // The old keeper goes first because it was built on the form that Start is about to replace.
    keeper_.reset();
    ui::TFormPlayer& form = Start(arguments);
    keeper_ = std::make_unique<ui::SessionKeeper>(form, StatePath(), ListPath());
    keeper_->RestoreWindow();
    // Restoring the list from this hook puts the saved entries in place before the argument opens,
    // which is why AnArgumentOpensAfterTheListIsBack sees the argument appended as the last entry.
    form.setBeforeStartArgument([this] { keeper_->RestoreList(); });
    form.show();
    // Even with no argument this must become true within 20 s. Every test starts through here, so
    // any check that follows runs on a fully started form.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
    return form;
  }

  // Ends the run as the close button does.
  void Close() {
    // keeper_ is released before form_ because it refers to the form.
    form_->RunCommand([this] { form_->CloseFormBtnClick(); });
    keeper_.reset();
    form_.reset();
  }

  // Reads file names from the player's playlist in index order, so a run can be compared entry by
  // entry with the run before it.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (int i = 0; i < form_->player().Count(); ++i) {
      names.push_back(form_->player().Playlist().GetEntryFileName(i));
    }
    return names;
  }

  // The cfg folder is made first because a fresh temp dir lacks it. WriteOnly truncates, so each
  // call replaces the previous bytes completely.
  void WriteState(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(StatePath()).absolutePath());
    QFile file(StatePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  std::unique_ptr<ui::SessionKeeper> keeper_;
};

// Sets up a full session: three songs with index 1 playing, 12000 ms in, volume 37, the list
// shown, the window at (40,50) and Svirajredom1 turning on ContinuousPlay. The second start must
// bring back each of these.
TEST_F(SessionKeeperTest, ComesBackAsItWasLeftAfterANormalExit) {
  const QStringList songs = {Song("jedan.mp3"), Song("dva.mp3"), Song("tri.mp3")};
  ui::TFormPlayer& first = StartKept();
  first.RunCommand([&] { first.player().AddFiles(ui::ToPlayerNames(songs)); });
  first.RunCommand([&] { first.player().PlayIndex(1); });
  lib_.Advance(12000);
  first.TrackVol->setValue(37);
  first.RunCommand([&] { first.mnuListaClick(); });
  first.move(40, 50);
  first.Svirajredom1->trigger();
  ASSERT_TRUE(first.ContinuousPlay());
  const std::vector<std::string> entries = Entries();
  Close();
  ASSERT_TRUE(QFile::exists(StatePath()));
  ASSERT_TRUE(QFile::exists(ListPath()));

  // Opens are counted from here, so only the second start is measured: exactly one open, made to
  // pause the entry at 12000 ms.
  const int opensBefore = Opens();
  ui::TFormPlayer& second = StartKept();
  EXPECT_EQ(Entries(), entries);
  EXPECT_EQ(second.player().CurrentIndex(), 1);
  EXPECT_EQ(second.player().FileName, songs[1].toStdString());
  // Paused at its place: play goes on from there; nothing sounds meanwhile.
  EXPECT_EQ(second.player().State, asPaused);
  EXPECT_NEAR(second.player().GetPosition(), 12000, 50);
  EXPECT_EQ(second.TrackVol->value(), 37);
  EXPECT_EQ(lib_.Volume(), 37u);
  EXPECT_TRUE(second.listShown());
  EXPECT_EQ(second.ListBox->count(), 3);
  EXPECT_EQ(second.pos(), QPoint(40, 50));
  EXPECT_TRUE(second.ContinuousPlay());
  EXPECT_EQ(Opens(), opensBefore + 1);  // opened once, to be paused at the place
  second.RunCommand([&] { second.btnStartClick(); });
  EXPECT_EQ(second.player().State, asPlaying);
  EXPECT_NEAR(second.player().GetPosition(), 12000, 50);
}

// Stopped at index 1 after btnSledClick. The restart opens nothing, and only btnStartClick opens
// the entry; the fake library's last channel name proves it was song 1.
TEST_F(SessionKeeperTest, AStoppedEntryComesBackNamedButNotOpened) {
  const QStringList songs = {Song("jedan.mp3"), Song("dva.mp3")};
  ui::TFormPlayer& first = StartKept();
  first.RunCommand([&] { first.player().AddFiles(ui::ToPlayerNames(songs)); });
  first.RunCommand([&] { first.btnSledClick(); });
  first.RunCommand([&] { first.btnStopClick(); });
  Close();

  const int opensBefore = Opens();
  ui::TFormPlayer& second = StartKept();
  EXPECT_EQ(Opens(), opensBefore);
  EXPECT_EQ(second.player().CurrentIndex(), 1);
  second.RunCommand([&] { second.btnStartClick(); });
  EXPECT_EQ(lib_.Find(lib_.LastChannel())->name, songs[1].toStdString());
}

// The wait allows kDebounceMs plus 2000 ms for the delayed write. The state file is polled
// separately, since the list file can appear before volume 55 is written.
TEST_F(SessionKeeperTest, WrittenAMomentAfterAChangeSoAKillLosesLittle) {
  ui::TFormPlayer& first = StartKept();
  const QString song = Song("jedan.mp3");
  first.RunCommand([&] { first.player().AddFiles({song.toStdString()}); });
  first.TrackVol->setValue(55);
  // No exit: what is on disk after the pause is what a kill would leave.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ListPath()); },
                              ui::SessionKeeper::kDebounceMs + 2000));
  ui::SessionState state;
  QString error;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::ReadSessionState(StatePath(), state, error) == ui::SessionRead::Read &&
               state.volume == 55;
      },
      2000));
  // A separate TPlaylist reads the file back, so the check covers the PLS on disk rather than the
  // keeper's own memory.
  TPlaylist written;
  ASSERT_TRUE(written.LoadPLS(ListPath().toStdString(), true));
  ASSERT_EQ(written.Count(), 1);
  EXPECT_EQ(written.GetEntryFileName(0), song.toStdString());
}

// Two entries are saved, and the argument then opens as index 2 after them and plays. This works
// only because RestoreList runs before the argument opens.
TEST_F(SessionKeeperTest, AnArgumentOpensAfterTheListIsBack) {
  const QStringList songs = {Song("jedan.mp3"), Song("dva.mp3")};
  ui::TFormPlayer& first = StartKept();
  first.RunCommand([&] { first.player().AddFiles(ui::ToPlayerNames(songs)); });
  Close();

  const QString third = Song("tri.mp3");
  ui::TFormPlayer& second = StartKept({third});
  EXPECT_EQ(Entries(), (std::vector<std::string>{songs[0].toStdString(), songs[1].toStdString(),
                                                 third.toStdString()}));
  EXPECT_EQ(second.player().State, asPlaying);
  EXPECT_EQ(second.player().CurrentIndex(), 2);
}

// Each bad state must cost exactly one stderr line naming session.json and fall back to volume 90
// with the list hidden. The cases include empty, cut-off and non-object JSON, a wrong format
// number, missing fields, and out-of-range or wrongly typed volume, index and position.
TEST_F(SessionKeeperTest, ADamagedStateIsIgnoredWithOneLine) {
  const QByteArray damaged[] = {
      "",
      "{",
      "[1,2]",
      "\xff\xfe\x00{",
      "{\"format\":1}",
      "{\"format\":2,\"volume\":5}",
      "{\"format\":1,\"volume\":500,\"currentIndex\":0,\"positionMs\":0}",
      "{\"format\":1,\"volume\":\"x\",\"currentIndex\":0,\"positionMs\":0}",
      "{\"format\":1,\"volume\":5,\"currentIndex\":-7,\"positionMs\":0}",
      "{\"format\":1,\"volume\":5,\"currentIndex\":0,\"positionMs\":1e300}",
  };
  for (const QByteArray& bytes : damaged) {
    // Tags each failure with the bytes being tried, since all cases share one test.
    SCOPED_TRACE(bytes.toStdString());
    WriteState(bytes);
    testing::internal::CaptureStderr();
    ui::TFormPlayer& form = StartKept();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("session.json"), std::string::npos);
    EXPECT_EQ(form.TrackVol->value(), 90);
    EXPECT_FALSE(form.listShown());
    Close();
  }
}

// A bad list must not stop the start, and at most one entry may survive it. The cases are binary
// bytes, a huge NumberOfEntries with a single File1, and 100000 '[' characters.
TEST_F(SessionKeeperTest, AnUnreadableOrDamagedListIsIgnored) {
  QDir().mkpath(QFileInfo(ListPath()).absolutePath());
  // Subtracting 1 from sizeof drops only the terminating NUL. The leading zero byte stays in,
  // which a plain const char* constructor would stop at.
  static constexpr char kBinary[] = "\x00\x01\x02 not a list";
  const QByteArray lists[] = {
      QByteArray(kBinary, sizeof kBinary - 1),
      "[playlist]\nNumberOfEntries=99999999999\nFile1=/x.mp3\n",
      QByteArray(100000, '['),
  };
  for (const QByteArray& bytes : lists) {
    QFile file(ListPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ui::TFormPlayer& form = StartKept();
    EXPECT_LE(form.player().Count(), 1);
    Close();
  }
  // A folder where the list should be: not readable as a file.
  QFile::remove(ListPath());
  // mkpath leaves a folder where the list file should be, so reading fails. The test expects an
  // empty list and a stderr note naming playlist.pls.
  QDir().mkpath(ListPath());
  testing::internal::CaptureStderr();
  ui::TFormPlayer& form = StartKept();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(form.player().Count(), 0);
  EXPECT_NE(said.find("playlist.pls"), std::string::npos) << said;
  Close();
}

// The first run's open dialog answers with song. The second run's dialog must then start in that
// song's folder.
TEST_F(SessionKeeperTest, TheDialogsStartWhereTheUserLastWas) {
  const QString song = Song("jedan.mp3");
  ui::TFormPlayer& first = StartKept();
  dialogs_.Answer({song});
  first.RunCommand([&] { first.btnOtvoriClick(); });
  Close();

  ui::TFormPlayer& second = StartKept();
  second.RunCommand([&] { second.btnOtvoriClick(); });
  ASSERT_FALSE(dialogs_.runs.empty());
  EXPECT_EQ(dialogs_.runs.back().request.folder, QFileInfo(song).absolutePath());
}

// Writes a 10000-entry PLS and a state pointing at index 9999 with the list shown, then times the
// start. The time is only printed, never asserted.
TEST_F(SessionKeeperTest, TenThousandEntriesRestoreQuickly) {
  QStringList songs;
  TPlaylist big;
  for (int i = 0; i < 10000; ++i) {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("pesma %1.mp3").arg(i));
    big.Add(path.toStdString(), "Pesma " + std::to_string(i));
  }
  QDir().mkpath(QFileInfo(ListPath()).absolutePath());
  ASSERT_TRUE(big.SavePLS(ListPath().toStdString()));
  WriteState(
      "{\"format\":1,\"volume\":80,\"listShown\":true,\"currentIndex\":9999,"
      "\"positionMs\":0}");

  QElapsedTimer clock;
  clock.start();
  ui::TFormPlayer& form = StartKept();
  const qint64 ms = clock.elapsed();
  EXPECT_EQ(form.player().Count(), 10000);
  EXPECT_EQ(form.ListBox->count(), 10000);
  EXPECT_EQ(form.player().CurrentIndex(), 9999);
  std::printf("10000 entries restored and shown in %lld ms\n", static_cast<long long>(ms));
  // Unchanged, nothing is rewritten at exit.
  const QDateTime written = QFileInfo(ListPath()).lastModified();
  // The 20 ms pause makes any rewrite at exit carry a later modification time, so an unchanged
  // time shows nothing was written.
  QTest::qWait(20);
  Close();
  EXPECT_EQ(QFileInfo(ListPath()).lastModified(), written);
}

}  // namespace
}  // namespace tonaro::test
