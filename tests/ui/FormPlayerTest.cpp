// Start-up, geometry, menus, links and closing of the main window.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "FormFixture.h"
#include "mainwindow/MakerLinks.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/CaptionStrip.h"
#include "widgets/LevelBar.h"
#include "widgets/ListPane.h"
#include "widgets/SeekBar.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

using ui::Px;

// Stands in for the system URL handler. QDesktopServices calls it through its slot name, and it
// keeps the URLs in order for the checks.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  // Must stay a slot, because setUrlHandler invokes it by the name "open".
  void open(const QUrl& url) { urls.push_back(url); }
};

// Start, StartShown, lib_, messages_, pauses_ and dir_ all come from FormFixture.
class FormPlayerTest : public FormFixture {};

TEST_F(FormPlayerTest, WithoutArgumentNothingPlaysAndTheListPaneIsHidden) {
  ui::TFormPlayer& form = Start();
  EXPECT_EQ(lib_.OpenChannelCount(), 0u);
  EXPECT_NE(form.player().State, asPlaying);
  EXPECT_EQ(form.width(), 250);
  EXPECT_EQ(form.height(), 223);
  EXPECT_FALSE(form.listShown());
  EXPECT_EQ(form.mnuLista->text(), "Pokaži listu");
  EXPECT_EQ(form.windowTitle(), "Tonaro");
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form.CaptionPanel->text(), "Tonaro");
  EXPECT_EQ(form.SB->panelText(0), "");
  EXPECT_EQ(form.SB->panelText(1), "00:00");
  EXPECT_EQ(form.SB->panelText(2), "0Khz");
  EXPECT_EQ(form.SB->panelText(3), "0kBs");
  EXPECT_EQ(form.SB->panelText(4), ui::kMakerWebAddress);
  // Switched on at creation, still once the window is shown.
  EXPECT_TRUE(form.krug->isActive());
  // Both indicators run from construction, and the first show stops both.
  EXPECT_TRUE(form.kocka->isActive());
  form.show();
  EXPECT_FALSE(form.krug->isActive());
  EXPECT_FALSE(form.kocka->isActive());
}

// Opening the sound device loads the sound library and connects to the
// sound server: the window shows first.
TEST_F(FormPlayerTest, TheSoundDeviceOpensAfterTheFirstPaintOrAtTheFirstNeed) {
  {
    ui::TFormPlayer& form = Start();
    // Constructing the window does not initialise the sound library.
    EXPECT_EQ(lib_.CountCalls("Init"), 0);
    form.show();
    // qWaitFor spins the event loop for up to 20 s, which lets the deferred start-up work run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
    EXPECT_EQ(lib_.CountCalls("Init"), 1);
  }
  // A source played before then opens the device first, and only once.
  lib_.ClearLog();
  ui::TFormPlayer& form = Start();
  // Playing before the window is shown forces the device open on demand.
  form.player().PlayFile(Song("a.mp3").toStdString());
  EXPECT_EQ(form.player().State, asPlaying);
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
  const std::vector<std::string>& log = lib_.Log();
  // Logged calls start with the function name and "(", so rfind with position 0 is a prefix test.
  const auto init = std::find_if(
      log.begin(), log.end(), [](const std::string& call) { return call.rfind("Init(", 0) == 0; });
  const auto open = std::find_if(log.begin(), log.end(), [](const std::string& call) {
    return call.rfind("StreamCreateFile(", 0) == 0;
  });
  // Both iterators point into the same log, so this checks that Init came before the stream was
  // created.
  EXPECT_LT(init, open);
  // The later show does not initialise the device a second time.
  EXPECT_EQ(lib_.CountCalls("Init"), 1);
}

TEST_F(FormPlayerTest, WithAFileItPlaysFromTheBeginningOnceTheWindowIsShown) {
  const QString song = Song("Song.mp3");
  ui::TFormPlayer& form = Start({song});
  EXPECT_EQ(Opens(), 0) << "nothing is opened before the window is on screen";
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
  EXPECT_EQ(lib_.CountCalls("StreamCreateFile"), 1);
  EXPECT_EQ(lib_.CountCalls("StreamPlay"), 1);
  // No seek is issued, which is why the position is 0.
  EXPECT_EQ(lib_.CountCalls("ChannelSetPosition"), 0);
  EXPECT_EQ(form.player().GetPosition(), 0);
  EXPECT_EQ(form.player().State, asPlaying);
  EXPECT_EQ(form.player().Count(), 1);
  // The list pane is made when the list is first shown, with the entry.
  EXPECT_EQ(form.ListaPanel, nullptr);
  form.mnuListaClick();
  ASSERT_EQ(form.ListBox->count(), 1);
  EXPECT_EQ(form.ListBox->item(0)->text(), "Song");
  EXPECT_TRUE(form.ListaPanel->isVisible());
  form.mnuListaClick();
  EXPECT_FALSE(form.krug->isActive());  // still after the start
  // Showing it again (back from the mini panel) opens nothing more.
  form.hide();
  form.show();
  // The wait gives any deferred work time to run before opens are counted.
  QTest::qWait(700);
  EXPECT_EQ(Opens(), 1);
}

// Each kind of argument is opened exactly once: a playable one by the
// argument's own open, anything else by the call that plays the current
// source (which fails quietly while there is none).
TEST_F(FormPlayerTest, EveryKindOfArgumentIsOpenedOnce) {
  struct Case {
    const char* kind;
    int fileOpens;
    int urlOpens;
  };
  const Case cases[] = {
      {"song", 1, 0},
      {"stream", 0, 1},
      {"list", 1, 0},
      {"none", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The log is cleared at the top of each round, so the counts are per case.
    lib_.ClearLog();
    QStringList arguments;
    const std::string kind = c.kind;
    if (kind == "song") arguments = {Song("Song.mp3")};
    if (kind == "stream") {
      // The fake library must know the URL before it can be opened as a stream.
      lib_.AddUrl("http://radio.example/live.mp3", fakes::FakeSource{});
      arguments = {"http://radio.example/live.mp3"};
    }
    if (kind == "list") arguments = {PlsList("party.pls", {"a.mp3", "b.mp3"})};
    StartShown(arguments);
    EXPECT_EQ(lib_.CountCalls("StreamCreateFile"), c.fileOpens);
    EXPECT_EQ(lib_.CountCalls("StreamCreateURL"), c.urlOpens);
  }
}

TEST_F(FormPlayerTest, WithAListFileItsEntriesWaitAndNothingPlays) {
  ui::TFormPlayer& form = StartShown({PlsList("party.pls", {"a.mp3", "b.mp3", "c.mp3"})});
  // Loading a list opens no channel; its three entries only fill the player and the list pane.
  EXPECT_EQ(lib_.OpenChannelCount(), 0u);
  EXPECT_NE(form.player().State, asPlaying);
  EXPECT_EQ(form.player().Count(), 3);
  EXPECT_EQ(form.EnsureListPane()->listBox()->count(), 3);
  // Next with no current source moves to the first entry.
  form.btnSledClick();
  EXPECT_EQ(form.player().FileName, form.player().Playlist().GetEntryFileName(0));
}

TEST_F(FormPlayerTest, OnlyTheFirstArgumentCounts) {
  ui::TFormPlayer& form = StartShown({Song("one.mp3"), Song("two.mp3")});
  // The second argument is ignored.
  EXPECT_EQ(form.player().Count(), 1);
}

TEST_F(FormPlayerTest, ShowingMakesTheListFolderBesideTheExecutable) {
  ui::TFormPlayer& form = Start();
  form.show();
  // dir_ acts as the executable folder, so the list folder is LISTE inside it.
  EXPECT_EQ(form.listFolder(), QDir(dir_.path()).filePath("LISTE"));
  EXPECT_TRUE(QFileInfo(form.listFolder()).isDir());
  // Every showing makes it again.
  ASSERT_TRUE(QDir(form.listFolder()).removeRecursively());
  form.hide();
  form.show();
  EXPECT_TRUE(QFileInfo(form.listFolder()).isDir());
}

TEST_F(FormPlayerTest, ListToggleSwitchesWidthAndCaption) {
  ui::TFormPlayer& form = Start();
  form.mnuLista->trigger();
  // The list widens the window from 250 to 514 and flips the menu caption.
  EXPECT_EQ(form.width(), 514);
  EXPECT_EQ(form.mnuLista->text(), "Ugasi listu");
  form.mnuLista->trigger();
  EXPECT_EQ(form.width(), 250);
  EXPECT_EQ(form.mnuLista->text(), "Pokaži listu");
}

TEST_F(FormPlayerTest, ListToggleKeepsWorkingWhenTheWidthWasNudged) {
  ui::TFormPlayer& form = Start();
  // A width other than the usual 250 still toggles to the list-shown width.
  form.setFixedWidth(251);  // as a window manager might
  form.mnuLista->trigger();
  EXPECT_EQ(form.width(), 514);
  EXPECT_TRUE(form.listShown());
}

TEST_F(FormPlayerTest, WidthsAreDesignUnitsScaledToTheScreen) {
  // At a factor of 0.8 the width is 250 × 0.8 = 200, and with the list 514 × 0.8 = 411.2, which
  // qRound makes 411.
  ui::OverrideDesignScaleFactor(0.8);  // a 96-dpi screen
  ui::TFormPlayer& form = Start();
  EXPECT_EQ(form.width(), 200);
  EXPECT_EQ(form.height(), Px(223));
  // The hidden list pane sits beyond the right edge.
  EXPECT_GE(form.EnsureListPane()->x(), form.width());
  form.mnuListaClick();
  EXPECT_EQ(form.width(), qRound(514 * 0.8));
  EXPECT_LE(form.ListaPanel->geometry().right(), form.width());
}

TEST_F(FormPlayerTest, ComponentsSitAtTheirDesignPositions) {
  ui::TFormPlayer& form = Start();
  EXPECT_EQ(form.btnStart->geometry(), QRect(36, 128, 28, 24));
  EXPECT_EQ(form.btnOtvori->geometry(), QRect(164, 128, 81, 24));
  EXPECT_EQ(form.L1->geometry(), QRect(4, 156, 241, 14));
  EXPECT_EQ(form.ImageTrackPos->geometry(), QRect(4, 188, 242, 14));
  EXPECT_EQ(form.CaptionPanel->geometry(), QRect(0, 0, 250, 15));
  EXPECT_EQ(form.SB->geometry(), QRect(0, 204, 250, 19));
  form.mnuListaClick();
  // With the list shown, the caption strip and the status bar stretch to the full 514 width.
  EXPECT_EQ(form.CaptionPanel->width(), 514);
  EXPECT_EQ(form.SB->width(), 514);
}

// One expected entry of the window menu.
struct MenuItem {
  const char* caption;  // empty: a separator
  bool enabled;
};

TEST_F(FormPlayerTest, WindowMenuCaptionsAndStates) {
  ui::TFormPlayer& form = Start();
  const std::vector<MenuItem> expected = {
      {"Reprodukuj sa Tonaro (Windows Explorer)", true},
      {"Ukloni komandu iz Windows Explorera", false},
      {"", true},
      {"Pokaži listu", true},
      {"Sviraj redom", true},
      {"", true},
      {"Ugasi Tonaro", true},
      {"", true},
      {"Verkan", true},
      {"Email", true},
      {"", true},
      {"Mali panel", true},
  };
  // Items are compared in order; a separator is matched by an empty caption, and no item may carry
  // a keyboard shortcut.
  const QList<QAction*> actions = form.PopupMenu2->actions();
  ASSERT_EQ(actions.size(), qsizetype(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actions[qsizetype(i)]->isSeparator(), expected[i].caption[0] == '\0');
    if (!actions[qsizetype(i)]->isSeparator()) {
      EXPECT_EQ(actions[qsizetype(i)]->text(), QString::fromUtf8(expected[i].caption));
      EXPECT_EQ(actions[qsizetype(i)]->isEnabled(), expected[i].enabled);
      EXPECT_TRUE(actions[qsizetype(i)]->shortcut().isEmpty());
    }
  }
}

TEST_F(FormPlayerTest, RightClickOpensTheWindowMenuExceptOnTheList) {
  ui::TFormPlayer& form = Start();
  form.show();
  // Sends a mouse context-menu event at (5, 5) in the target's coordinates, with the matching
  // global position, as a real right click would.
  auto rightClick = [](QWidget* target) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
  };
  // Each target must bring up PopupMenu2; the menu is hidden after each one so its visibility does
  // not carry over to the next check.
  for (QWidget* target :
       std::initializer_list<QWidget*>{form.CaptionPanel, form.btnStart, form.ImageTrackPos}) {
    rightClick(target);
    EXPECT_TRUE(form.PopupMenu2->isVisible()) << target->objectName().toStdString();
    form.PopupMenu2->hide();
  }
  // Once the list is shown, its viewport gets PopupMenu1 instead, and PopupMenu2 stays hidden.
  form.mnuListaClick();
  rightClick(form.ListBox->viewport());
  EXPECT_TRUE(form.PopupMenu1->isVisible());
  EXPECT_FALSE(form.PopupMenu2->isVisible());
  form.PopupMenu1->hide();
}

TEST_F(FormPlayerTest, LinksOpenTheMakersAddresses) {
  UrlCatcher catcher;
  // Both schemes are caught so no browser or mail client starts; the handlers are removed before
  // the ASSERT so an early return leaves none installed.
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  QDesktopServices::setUrlHandler("mailto", &catcher, "open");
  ui::TFormPlayer& form = Start();
  form.show();
  // A left click on a visible panel opens the web address even though the
  // link panel is out of view at this width.
  QTest::mouseClick(form.SB, Qt::LeftButton, {}, QPoint(10, 9));
  form.Verkan1->trigger();
  form.Email1->trigger();
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("mailto");
  // In order: the status-bar click, the Verkan item and the Email item.
  ASSERT_EQ(catcher.urls.size(), 3);
  EXPECT_EQ(catcher.urls[0], QUrl(ui::kMakerWebAddress));
  EXPECT_EQ(catcher.urls[1], QUrl(ui::kMakerProgramsPage));
  EXPECT_EQ(catcher.urls[2], QUrl(QStringLiteral("mailto:") + ui::kMakerEmail));
  // None of the links produced a message.
  EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(FormPlayerTest, MailToABadAddressSaysSo) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("mailto", &catcher, "open");
  // Two of the three inputs produce a message, the first being the bad-address text. Only the
  // third reaches the mail handler, trimmed of its spaces, tab and line ends.
  ui::StartMail(messages_, QStringLiteral("  nobody.example.org\t"));
  ui::StartMail(messages_, QStringLiteral(" \n"));
  ui::StartMail(messages_, QStringLiteral(" \tme@example.org \r\n"));
  QDesktopServices::unsetUrlHandler("mailto");
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[0], "Pogrešna EMail adresa");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl("mailto:me@example.org"));
}

TEST_F(FormPlayerTest, ClosingStopsPausesAndEndsTheProgram) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  form.btnSledClick();  // indicators on
  // Counts each terminateRequested emission.
  QSignalSpy terminate(&form, &ui::TFormPlayer::terminateRequested);
  // Quitting from the menu stops playback, stops the ring indicator, runs the pause once and asks
  // once for termination.
  form.UgasiTonaro1->trigger();
  EXPECT_EQ(form.player().State, asStopped);
  EXPECT_FALSE(form.krug->isActive());
  EXPECT_EQ(pauses_, 1);
  EXPECT_EQ(terminate.count(), 1);
}

TEST_F(FormPlayerTest, CloseButtonAndWindowCloseEndTheProgramToo) {
  ui::TFormPlayer& form = Start();
  QSignalSpy terminate(&form, &ui::TFormPlayer::terminateRequested);
  // The caption strip's close glyph and a window close each take the closing path, so each adds
  // one termination request and one pause.
  emit form.CaptionPanel->closeClicked();
  form.close();
  EXPECT_EQ(terminate.count(), 2);
  EXPECT_EQ(pauses_, 2);
}

TEST_F(FormPlayerTest, ClosingWaitsHalfASecondEvenWithNothingPlaying) {
  // Built directly instead of through the fixture, so the pause really sleeps; dir_ is still set
  // as its executable folder.
  ui::TFormPlayer fresh(lib_, {}, &messages_);  // with the real pause
  fresh.setExecutableDir(dir_.path());
  QElapsedTimer clock;
  clock.start();
  fresh.CloseFormBtnClick();
  // The close path waits at least 500 ms even though nothing was played.
  EXPECT_GE(clock.elapsed(), 500);
}

}  // namespace
}  // namespace tonaro::test

#include "FormPlayerTest.moc"
