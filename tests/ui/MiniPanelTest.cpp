// The mini panel: entering and leaving it, its buttons against the main
// window's, the timers' writes to its label and bars, and its painting.
// This program runs on an offscreen screen of 1920 x 1080.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <tuple>

#include "FormFixture.h"
#include "minipanel/formaDugmad.h"
#include "rules/DisplayRules.h"
#include "rules/MeterScale.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/CaptionStrip.h"
#include "widgets/LevelBar.h"
#include "widgets/SpectrumDisplay.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Counts the paint events a widget receives.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* target) { target->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

class MiniPanelTest : public FormFixture {
 protected:
  static void SetUpTestSuite() {
    // The offscreen platform takes its screens from a file named in its options;
    // it must be in place before the application starts.
    static QTemporaryFile config;
    if (config.open()) {
      config.write(QStringLiteral(R"({"screens": [{"name": "big", "x": 0, "y": 0,
          "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(kScreenWidth)
                       .arg(kScreenHeight)
                       .toUtf8());
      config.flush();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    }
    FormFixture::SetUpTestSuite();
  }
  void TearDown() override {
    panel_.reset();
    FormFixture::TearDown();
  }

  // The main window with its panel, as the program starts them; the main window shown.
  ui::TfrmDugmad& StartWithPanel(const QStringList& arguments = {}) {
    panel_.reset();
    ui::TFormPlayer& form = Start(arguments);
    panel_ = std::make_unique<ui::TfrmDugmad>(form);
    form.setMiniPanel(panel_.get());
    form.show();
    // An argument is opened once the window is on screen. Without one nothing
    // is awaited, so the design is seen before any timer tick has written it.
    if (!arguments.isEmpty()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
    }
    return *panel_;
  }

  // "Mali panel" chosen from the window's menu.
  void Enter() { form_->Malipanel1->trigger(); }

  QPoint Corner() const { return QPoint(kScreenWidth - panel_->width() - 50, kScreenHeight - 100); }

  std::unique_ptr<ui::TfrmDugmad> panel_;
};

TEST_F(MiniPanelTest, CornerOfTheWholeScreen) {
  EXPECT_EQ(ui::MiniPanelCorner(QRect(0, 0, 1920, 1080), 278), QPoint(1592, 980));
  EXPECT_EQ(ui::MiniPanelCorner(QRect(0, 0, 1280, 800), 556), QPoint(674, 700));
  // A primary screen that does not start at the origin.
  EXPECT_EQ(ui::MiniPanelCorner(QRect(1920, 0, 1280, 1024), 278), QPoint(2872, 924));
}

TEST_F(MiniPanelTest, TheMainWindowMakesItsOwnAtTheFirstEntryAndKeepsIt) {
  ui::TFormPlayer& form = Start();
  form.show();
  EXPECT_EQ(form.miniPanel(), nullptr);
  form.Malipanel1->trigger();
  ui::TfrmDugmad* panel = form.miniPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(form.isVisible());
  panel->JvXPToolButton2Click();
  EXPECT_TRUE(form.isVisible());
  form.Malipanel1->trigger();
  EXPECT_EQ(form.miniPanel(), panel);
  EXPECT_TRUE(panel->isVisible());
}

TEST_F(MiniPanelTest, DesignOfThePanel) {
  ui::TfrmDugmad& panel = StartWithPanel();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(panel.size(), QSize(278, 41));
  EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(panel.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(panel.CaptionPanel->geometry(), QRect(0, 0, 278, 15));
  EXPECT_EQ(panel.CaptionPanel->text(), "Tonaro");
  EXPECT_EQ(panel.CaptionPanel->restoreButtonRect(), QRect(263, 0, 15, 15));
  EXPECT_TRUE(panel.CaptionPanel->closeButtonRect().isEmpty());
  EXPECT_TRUE(panel.CaptionPanel->minimiseButtonRect().isEmpty());
  // Left to right: previous, play, pause, stop, next, with no captions.
  const QPushButton* row[] = {panel.AdvGlowButton6, panel.AdvGlowButton1, panel.AdvGlowButton2,
                              panel.AdvGlowButton3, panel.AdvGlowButton5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(row[i]->geometry(), QRect(4 + 32 * i, 16, 28, 24)) << i;
    EXPECT_TRUE(row[i]->text().isEmpty()) << i;
    EXPECT_EQ(row[i]->iconSize(), QSize(16, 16)) << i;
  }
  // The same glyphs as the main window's row.
  const QPushButton* mainRow[] = {form_->btnPred, form_->btnStart, form_->btnPauza, form_->btnStop,
                                  form_->btnSled};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(row[i]->icon().pixmap(16).toImage(), mainRow[i]->icon().pixmap(16).toImage()) << i;
  }
  // Tab order: play, pause, stop, next, previous.
  EXPECT_EQ(panel.AdvGlowButton1->nextInFocusChain(), panel.AdvGlowButton2);
  EXPECT_EQ(panel.AdvGlowButton2->nextInFocusChain(), panel.AdvGlowButton3);
  EXPECT_EQ(panel.AdvGlowButton3->nextInFocusChain(), panel.AdvGlowButton5);
  EXPECT_EQ(panel.AdvGlowButton5->nextInFocusChain(), panel.AdvGlowButton6);

  EXPECT_EQ(panel.L1->geometry(), QRect(164, 20, 65, 7));
  EXPECT_EQ(panel.R1->geometry(), QRect(164, 28, 65, 7));
  for (const ui::LevelBar* bar : {panel.L1, panel.R1}) {
    EXPECT_TRUE(bar->framed());
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(bar->zoneShare1(), 60);
    EXPECT_EQ(bar->zoneShare2(), 25);
  }
  EXPECT_EQ(panel.Label1->geometry(), QRect(236, 19, 37, 16));
  EXPECT_EQ(panel.Label1->text(), "00:00");
  EXPECT_TRUE(panel.Label1->font().bold());
  EXPECT_LE(QFontMetrics(panel.Label1->font()).horizontalAdvance("59:59"), panel.Label1->width());
  EXPECT_EQ(panel.Label1->textFormat(), Qt::PlainText);
}

TEST_F(MiniPanelTest, EnteringPlacesThePanelInTheCornerEveryTime) {
  ui::TfrmDugmad& panel = StartWithPanel();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
  EXPECT_TRUE(form_->Malipanel1->isEnabled());
  Enter();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.pos(), QPoint(1920 - 278 - 50, 980));
  EXPECT_EQ(panel.pos(), Corner());

  // Dragged by its caption, left, then entered again: back in the corner.
  QTest::mousePress(panel.CaptionPanel, Qt::LeftButton, {}, QPoint(40, 7));
  QTest::mouseMove(panel.CaptionPanel, QPoint(10, -300));
  QTest::mouseRelease(panel.CaptionPanel, Qt::LeftButton, {}, QPoint(10, -300));
  EXPECT_EQ(panel.pos(), Corner() + QPoint(-30, -307));
  panel.JvXPToolButton2Click();
  Enter();
  EXPECT_EQ(panel.pos(), Corner());
}

TEST_F(MiniPanelTest, LeavingBringsTheMainWindowBackWhereItWasAndShowsItAgain) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3")});
  form_->move(300, 200);
  const QPoint where = form_->pos();
  form_->btnStartClick();  // the busy indicators run until the window is shown again
  Enter();
  ASSERT_TRUE(form_->krug->isActive());
  QTest::mouseClick(panel.CaptionPanel, Qt::LeftButton, {},
                    panel.CaptionPanel->restoreButtonRect().center());
  EXPECT_TRUE(form_->isVisible());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(form_->pos(), where);
  EXPECT_FALSE(form_->krug->isActive());  // its show handler ran again
  EXPECT_FALSE(form_->kocka->isActive());
  EXPECT_EQ(form_->player().State, asPlaying);  // leaving touches no playback
}

TEST_F(MiniPanelTest, ClosingThePanelThroughTheWindowSystemLeavesItAsRestoreDoes) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3")});
  form_->move(300, 200);
  const QPoint where = form_->pos();
  QSignalSpy terminate(form_.get(), &ui::TFormPlayer::terminateRequested);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    form_->btnStartClick();
    Enter();
    ASSERT_TRUE(panel.isVisible());
    // The way the platform delivers Alt+F4 or the taskbar's close.
    ASSERT_NE(panel.windowHandle(), nullptr);
    panel.windowHandle()->close();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->pos(), where);
    EXPECT_FALSE(form_->krug->isActive());
    EXPECT_EQ(form_->player().State, asPlaying);
  }
  EXPECT_EQ(terminate.count(), 0);
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(MiniPanelTest, CaptionFollowsTheTitleWhileShown) {
  ui::TfrmDugmad& panel = StartWithPanel({PlsList("l.pls", {"First.mp3", "Second.mp3"})});
  Song("First.mp3", 225000);  // lengths of their own
  Song("Second.mp3", 61000);
  form_->btnSledClick();  // plays the first entry
  form_->TimerDisplayTimer();
  Enter();
  EXPECT_EQ(panel.CaptionPanel->text(), "First (03:45) ***  - Tonaro");

  // ">>" on the panel: the caption follows at the display timer's next tick.
  QTest::mouseClick(panel.AdvGlowButton5, Qt::LeftButton);
  form_->TimerDisplayTimer();
  ASSERT_EQ(form_->CaptionPanel->text(), "Second (01:01) ***  - Tonaro");
  EXPECT_EQ(panel.CaptionPanel->text(), "Second (01:01) ***  - Tonaro");

  // Hidden, the panel is left alone; the next entry copies the caption again.
  panel.JvXPToolButton2Click();
  form_->btnPredClick();
  form_->TimerDisplayTimer();
  EXPECT_EQ(panel.CaptionPanel->text(), "Second (01:01) ***  - Tonaro");
  Enter();
  EXPECT_EQ(panel.CaptionPanel->text(), "First (03:45) ***  - Tonaro");
}

TEST_F(MiniPanelTest, CaptionFollowsAStationsNewSongAndScrollsIt) {
  ui::TfrmDugmad& panel = StartWithPanel({LongTitledStation("Izvodjac - Prva pesma")});
  form_->TimerDisplayTimer();
  Enter();
  ASSERT_TRUE(panel.CaptionPanel->text().contains(QStringLiteral("Prva pesma")));

  lib_.SetTags(form_->player().Channel, tagtype::IcyMetadata,
               std::string("StreamTitle='Izvodjac - Druga pesma';"));
  form_->TimerDisplayTimer();
  EXPECT_TRUE(panel.CaptionPanel->text().contains(QStringLiteral("Druga pesma")))
      << panel.CaptionPanel->text().toStdString();
  EXPECT_EQ(panel.CaptionPanel->text(), form_->CaptionPanel->text());

  // Too long for the panel's strip: it scrolls with the main window's scrolling title.
  ASSERT_TRUE(panel.CaptionPanel->scrolling());
  EXPECT_TRUE(ScrollsThrough(*panel.CaptionPanel, QStringLiteral("Izvodjac - Druga pesma")));
}

// What a click left behind: the library calls it made and everything the
// hidden main window shows once its timers have ticked.
struct Effect {
  std::vector<std::string> calls;
  std::int32_t state;
  std::string fileName;
  QString panel0, panel1, caption;
  bool busy;
  bool timersAwake;
  bool operator==(const Effect&) const = default;
};
void PrintTo(const Effect& e, std::ostream* os) {
  *os << "state " << e.state << " file " << e.fileName << " panel0 " << e.panel0.toStdString()
      << " busy " << e.busy << " calls";
  for (const std::string& call : e.calls) *os << " " << call;
}

struct ButtonCase {
  const char* name;
  QPushButton* ui::TfrmDugmad::*panelButton;
  QPushButton* ui::TFormPlayer::*mainButton;
  void (ui::TFormPlayer::*before)();  // brings the player into the case's state
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

// A main window with its panel on a fake library of its own, so that two of
// them started alike answer alike (the same handles, the same clock).
struct World {
  fakes::FakeAudioLibrary lib;
  RecordingMessages messages;
  std::unique_ptr<ui::TFormPlayer> form;
  std::unique_ptr<ui::TfrmDugmad> panel;
  ~World() { panel.reset(); }
};

class MiniPanelButtonTest : public MiniPanelTest, public ::testing::WithParamInterface<ButtonCase> {
 protected:
  // A fresh pair of windows on a three-song list, the second song playing for
  // 5 s, the case's state set up, the panel entered and every timer having
  // shown that state; then `click`, and what it left behind.
  Effect Run(const ButtonCase& c, const std::function<void(World&)>& click) {
    auto& w = *worlds_.emplace_back(std::make_unique<World>());
    const QStringList songs = {"a.mp3", "b.mp3", "c.mp3"};
    const QString list = PlsList("l.pls", songs);
    for (const QString& song : songs) {
      w.lib.AddStreamFile(QDir(dir_.path()).filePath(song).toStdString(), fakes::BytesOfMs(60000));
    }
    w.form =
        std::make_unique<ui::TFormPlayer>(w.lib, ui::ToPlayerNames(QStringList{list}), &w.messages);
    w.form->setExecutableDir(dir_.path());
    w.panel = std::make_unique<ui::TfrmDugmad>(*w.form);
    w.form->setMiniPanel(w.panel.get());
    w.form->show();
    ui::TFormPlayer& form = *w.form;
    // The device and the list open once the window is on screen; a click
    // must not be the event that lets them in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
    form.btnSledClick();
    form.btnSledClick();
    w.lib.Advance(5000);
    if (c.before != nullptr) (form.*c.before)();
    form.Malipanel1->trigger();
    for (int i = 0; i < 2; ++i) {
      form.Timer_StatTimer();
      form.TimerDisplayTimer();
      form.TimerVUTimer();
    }
    const std::size_t mark = w.lib.Log().size();
    click(w);
    Effect e;
    e.timersAwake =
        form.Timer_Stat->isActive() && form.TimerDisplay->isActive() && form.TimerVU->isActive();
    form.Timer_StatTimer();
    form.TimerDisplayTimer();
    e.calls = w.lib.CallsSince(mark);
    e.state = form.player().State;
    e.fileName = form.player().FileName;
    e.panel0 = form.SB->panelText(0);
    e.panel1 = form.SB->panelText(1);
    e.caption = form.CaptionPanel->text();
    e.busy = form.krug->isActive() && form.kocka->isActive();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(w.messages.errors.empty());
    return e;
  }

  void TearDown() override {
    worlds_.clear();
    MiniPanelTest::TearDown();
  }

  std::vector<std::unique_ptr<World>> worlds_;
};

TEST_P(MiniPanelButtonTest, DoesWhatTheMainWindowsButtonDoes) {
  const ButtonCase& c = GetParam();
  const Effect byPanel =
      Run(c, [&](World& w) { QTest::mouseClick(w.panel.get()->*c.panelButton, Qt::LeftButton); });
  const Effect byMain = Run(c, [&](World& w) { (w.form.get()->*c.mainButton)->click(); });
  EXPECT_EQ(byPanel, byMain);
  EXPECT_FALSE(byPanel.calls.empty());
  EXPECT_TRUE(byPanel.timersAwake);  // through the command path that wakes the display
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MiniPanelButtonTest,
    ::testing::Values(
        ButtonCase{"previous", &ui::TfrmDugmad::AdvGlowButton6, &ui::TFormPlayer::btnPred, nullptr},
        ButtonCase{"play", &ui::TfrmDugmad::AdvGlowButton1, &ui::TFormPlayer::btnStart, nullptr},
        ButtonCase{"resume", &ui::TfrmDugmad::AdvGlowButton1, &ui::TFormPlayer::btnStart,
                   &ui::TFormPlayer::btnPauzaClick},
        ButtonCase{"pause", &ui::TfrmDugmad::AdvGlowButton2, &ui::TFormPlayer::btnPauza, nullptr},
        ButtonCase{"pause while stopped", &ui::TfrmDugmad::AdvGlowButton2,
                   &ui::TFormPlayer::btnPauza, &ui::TFormPlayer::btnStopClick},
        ButtonCase{"stop", &ui::TfrmDugmad::AdvGlowButton3, &ui::TFormPlayer::btnStop, nullptr},
        ButtonCase{"next", &ui::TfrmDugmad::AdvGlowButton5, &ui::TFormPlayer::btnSled, nullptr}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(MiniPanelTest, TimersWriteTheTimeAndTheBarSharesShownOrHidden) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3", 200000)});
  const AudioHandle channel = form_->player().Channel;
  struct Case {
    std::uint32_t left, right;
    int shareLeft, shareRight;
  };
  const Case cases[] = {
      {3277, 328, 67, 33},     // -20 and -40 dBFS
      {33, 1, 0, 0},           // at the floor and below it
      {16423, 5827, 75, 75},   // -6 dBFS, and -15 dBFS, just at the cap
      {65535, 65535, 75, 75},  // capped at 75 beside the second share's 25
      {0, 0, 0, 0},
  };
  for (bool shown : {false, true}) {
    if (shown) Enter();
    for (const Case& c : cases) {
      lib_.SetLevel(channel, (c.right << 16) | c.left);
      form_->TimerVUTimer();
      EXPECT_EQ(panel.L1->zoneShare1(), c.shareLeft) << c.left << " shown " << shown;
      EXPECT_EQ(panel.R1->zoneShare1(), c.shareRight) << c.right << " shown " << shown;
      EXPECT_EQ(panel.L1->zoneShare2(), 25);
      EXPECT_EQ(panel.R1->zoneShare2(), 25);
      EXPECT_EQ(panel.L1->position(), 0);  // the bars' levels are never set
    }
    lib_.SetPositionMs(channel, shown ? 62000 : 1000);
    form_->TimerDisplayTimer();
    EXPECT_EQ(panel.Label1->text(), shown ? "01:02" : "00:01");
    EXPECT_EQ(panel.Label1->text(), form_->SB->panelText(1));
  }
}

TEST_F(MiniPanelTest, ShareTableOfThePanelBars) {
  struct Case {
    int meter;
    int share;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{74, 74}, Case{75, 75}, Case{76, 75}, Case{100, 75}}) {
    EXPECT_EQ(ui::PanelFirstShare(c.meter, 25), c.share) << c.meter;
  }
}

// The peak level whose meter value is `meter`: the lowest one.
std::uint32_t PeakFor(int meter) {
  std::int32_t level = 0;
  while (ui::MeterValue(level) < meter) ++level;
  return std::uint32_t(level);
}

// One level, the three meters: as it rises, none of them falls back, and each
// moves on; as it falls, the same the other way.
TEST_F(MiniPanelTest, ARisingLevelMovesTheBarsTheSpectrumAndThePanelAlike) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3", 200000)});
  Enter();
  const AudioHandle channel = form_->player().Channel;
  struct Reading {
    int bar, brightPoint, panelShare;
  };
  auto read = [&](std::uint32_t level) {
    lib_.SetLevel(channel, (level << 16) | level);
    form_->TimerVUTimer();
    // The bright point counted up from the bottom row.
    return Reading{form_->L1->position(),
                   form_->vrsp->innerRect().height() - 1 - form_->vrsp->brightRow(),
                   panel.L1->zoneShare1()};
  };
  const std::uint32_t rising[] = {0, 1, 33, 100, 328, 1036, 3277, 10362, 32768};
  for (int direction : {+1, -1}) {
    std::vector<Reading> readings;
    for (std::size_t i = 0; i < std::size(rising); ++i) {
      readings.push_back(read(direction > 0 ? rising[i] : rising[std::size(rising) - 1 - i]));
    }
    for (std::size_t i = 1; i < readings.size(); ++i) {
      for (auto [what, before, after] :
           {std::tuple{"bar", readings[i - 1].bar, readings[i].bar},
            std::tuple{"bright point", readings[i - 1].brightPoint, readings[i].brightPoint},
            std::tuple{"panel share", readings[i - 1].panelShare, readings[i].panelShare}}) {
        EXPECT_GE((after - before) * direction, 0) << what << " step " << i << " of " << direction;
      }
    }
    const Reading& quiet = direction > 0 ? readings.front() : readings.back();
    const Reading& loud = direction > 0 ? readings.back() : readings.front();
    EXPECT_EQ(quiet.bar, 0);
    EXPECT_EQ(loud.bar, 100);
    EXPECT_GT(loud.brightPoint, quiet.brightPoint + form_->vrsp->innerRect().height() / 2);
    EXPECT_EQ(quiet.panelShare, 0);
    EXPECT_EQ(loud.panelShare, 75);
  }
}

TEST_F(MiniPanelTest, PaintsOnlyWhatChangedAndNothingWhileHidden) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3", 200000)});
  const AudioHandle channel = form_->player().Channel;
  PaintCount left(panel.L1), label(panel.Label1);

  // Hidden: the writes go on, nothing paints.
  for (int meter : {10, 40, 70, 21}) {
    const std::uint32_t level = PeakFor(meter);
    lib_.SetLevel(channel, (level << 16) | level);
    form_->TimerVUTimer();
    lib_.SetPositionMs(channel, meter * 1000);
    form_->TimerDisplayTimer();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(left.count, 0);
  EXPECT_EQ(label.count, 0);

  Enter();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QCoreApplication::processEvents();
  left.count = label.count = 0;
  // The same level and the same second again: nothing repaints.
  for (int i = 0; i < 3; ++i) {
    form_->TimerVUTimer();
    form_->TimerDisplayTimer();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(left.count, 0);
  EXPECT_EQ(label.count, 0);
  // A share that moves no zone boundary of the 31-segment bar by a whole
  // segment: nothing either (31 x 21 % = 6.51 and 31 x 22 % = 6.82 both end
  // zone 1 at 6; 31 x 46 % = 14.26 and 31 x 47 % = 14.57 end zone 2 at 14).
  ASSERT_EQ(panel.L1->segmentCount(), 31);
  lib_.SetLevel(channel, (PeakFor(22) << 16) | PeakFor(22));
  form_->TimerVUTimer();
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.L1->zoneShare1(), 22);
  EXPECT_EQ(left.count, 0);
  // A new level and a new second: one paint each.
  lib_.SetLevel(channel, (PeakFor(60) << 16) | PeakFor(60));
  form_->TimerVUTimer();
  lib_.SetPositionMs(channel, 61000);
  form_->TimerDisplayTimer();
  QCoreApplication::processEvents();
  EXPECT_EQ(left.count, 1);
  EXPECT_EQ(label.count, 1);
}

// While music plays, the meter timer runs as long as a meter is on screen: the
// window's or the panel's. With neither shown (the window minimised or hidden
// with the panel closed) it sleeps, and a window that shows again wakes it.
TEST_F(MiniPanelTest, MeterTimerSleepsWhileNoMeterIsOnScreen) {
  ui::TfrmDugmad& panel = StartWithPanel({Song("Song.mp3", 200000)});
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  ASSERT_EQ(form_->player().State, asPlaying);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool running;
  };
  const Step steps[] = {
      {"window shown", [] {}, true},
      {"window minimised", [&] { form_->showMinimized(); }, false},
      {"window restored", [&] { form_->showNormal(); }, true},
      {"panel entered", [&] { Enter(); }, true},
      {"panel hidden too", [&] { panel.hide(); }, false},
      {"panel shown again", [&] { panel.show(); }, true},
      {"panel left", [&] { panel.JvXPToolButton2Click(); }, true},
      {"window hidden", [&] { form_->hide(); }, false},
      {"window shown again", [&] { form_->show(); }, true},
  };
  for (const Step& step : steps) {
    step.act();
    QCoreApplication::processEvents();
    form_->TimerVUTimer();
    EXPECT_EQ(form_->TimerVU->isActive(), step.running) << step.what;
  }
}

TEST_F(MiniPanelTest, TimersStillSleepWhileThePanelIsShown) {
  ui::TfrmDugmad& panel = StartWithPanel();
  Enter();
  ASSERT_TRUE(panel.isVisible());
  for (int i = 0; i < 2; ++i) {
    form_->Timer_StatTimer();
    form_->TimerDisplayTimer();
    form_->TimerVUTimer();
  }
  EXPECT_FALSE(form_->TimerVU->isActive());
  EXPECT_FALSE(form_->Timer_Stat->isActive());
  EXPECT_FALSE(form_->TimerDisplay->isActive());
  QTest::mouseClick(panel.AdvGlowButton3, Qt::LeftButton);  // a command from the panel wakes them
  EXPECT_TRUE(form_->TimerVU->isActive());
  EXPECT_TRUE(form_->Timer_Stat->isActive());
  EXPECT_TRUE(form_->TimerDisplay->isActive());
}

}  // namespace
}  // namespace tonaro::test
