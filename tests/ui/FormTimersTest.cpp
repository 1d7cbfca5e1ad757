// Transport controls, seek bar, volume and the three window timers.

#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "FormFixture.h"
#include "rules/DisplayRules.h"
#include "rules/MeterScale.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/CaptionStrip.h"
#include "widgets/LevelBar.h"
#include "widgets/SeekBar.h"
#include "widgets/SpectrumDisplay.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

QString ShownAsHtml(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText();
}

class FormTimersTest : public FormFixture {
 protected:
  AudioHandle Channel() const { return form_->player().Channel; }
  QString Panel0() {
    form_->Timer_StatTimer();
    return form_->SB->panelText(0);
  }
  bool BusyOn() const { return form_->krug->isActive() && form_->kocka->isActive(); }
  bool BusyOff() const { return !form_->krug->isActive() && !form_->kocka->isActive(); }
};

TEST_F(FormTimersTest, StatePanelWithoutASourceReadsStop) {
  ui::TFormPlayer& form = Start();
  EXPECT_EQ(form.SB->panelText(0), "");
  EXPECT_EQ(Panel0(), "Stop");
  // Start with nothing ever opened: the indicators run, the panel stays.
  form.show();
  form.btnStartClick();
  EXPECT_EQ(Panel0(), "Stop");
  EXPECT_TRUE(BusyOn());
}

TEST_F(FormTimersTest, TransportStateTable) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  form.show();
  EXPECT_EQ(Panel0(), "Svira");

  form.btnPauzaClick();
  EXPECT_EQ(Panel0(), "Pauza");
  EXPECT_TRUE(BusyOff());

  const int opens = Opens();
  form.btnStartClick();  // resumes, does not reopen
  EXPECT_EQ(lib_.CountCalls("ChannelResume"), 1);
  EXPECT_EQ(Opens(), opens);
  EXPECT_EQ(Panel0(), "Svira");
  EXPECT_TRUE(BusyOn());

  form.btnStopClick();
  EXPECT_EQ(Panel0(), "Stop");
  EXPECT_TRUE(BusyOff());

  form.btnStartClick();  // from the beginning
  EXPECT_EQ(Opens(), opens + 1);
  EXPECT_EQ(form.player().GetPosition(), 0);
  EXPECT_EQ(Panel0(), "Svira");
  EXPECT_TRUE(BusyOn());
}

TEST_F(FormTimersTest, PauseWhileStoppedThenStartResumes) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  form.btnStopClick();
  form.btnPauzaClick();
  EXPECT_EQ(Panel0(), "Pauza");
  form.btnStartClick();
  EXPECT_EQ(lib_.CountCalls("ChannelResume"), 1);
  EXPECT_EQ(Panel0(), "Svira");
}

TEST_F(FormTimersTest, FinishedTrackReadsStop) {
  ui::TFormPlayer& form = StartShown({Song("Short.mp3", 2000)});
  EXPECT_EQ(Panel0(), "Svira");
  lib_.Advance(2000);
  form.player().CheckTrackEnd();
  ASSERT_EQ(form.player().State, asFinished);
  EXPECT_EQ(Panel0(), "Stop");  // the sound has stopped
  EXPECT_EQ(form.player().FileName, Song("Short.mp3", 2000).toStdString());
}

TEST_F(FormTimersTest, NextAndPreviousStepAndSwitchTheIndicators) {
  ui::TFormPlayer& form = StartShown({PlsList("l.pls", {"a.mp3", "b.mp3", "c.mp3"})});
  form.show();
  form.btnPredClick();
  EXPECT_EQ(form.player().FileName, form.player().Playlist().GetEntryFileName(2));
  EXPECT_TRUE(BusyOn());
  form.btnSledClick();
  EXPECT_EQ(form.player().FileName, form.player().Playlist().GetEntryFileName(0));
}

TEST_F(FormTimersTest, NextOnAnEmptyPlaylistOnlyRestartsTheIndicators) {
  ui::TFormPlayer& form = Start();
  form.show();
  const int opens = Opens();
  form.btnSledClick();
  EXPECT_EQ(Opens(), opens);
  EXPECT_TRUE(BusyOn());
}

TEST_F(FormTimersTest, SeekPicksTheShareOfTheLengthUnderThePress) {
  ui::TFormPlayer& form = StartShown({Song("Long.mp3", 200000)});
  form.ImageTrackPosMouseDown(121, 242);
  EXPECT_EQ(form.player().GetPosition(), 100000);
  form.ImageTrackPosMouseDown(0, 242);
  EXPECT_EQ(form.player().GetPosition(), 0);
}

TEST_F(FormTimersTest, AnyMouseButtonOnTheSeekBarSeeks) {
  ui::TFormPlayer& form = StartShown({Song("Long.mp3", 200000)});
  form.show();
  QTest::mousePress(form.ImageTrackPos, Qt::RightButton, {}, QPoint(121, 7));
  EXPECT_EQ(form.player().GetPosition(), 100000);
  QTest::mousePress(form.ImageTrackPos, Qt::MiddleButton, {}, QPoint(0, 7));
  EXPECT_EQ(form.player().GetPosition(), 0);
}

TEST_F(FormTimersTest, SeekBarFillAndRingScale) {
  ui::TFormPlayer& form = StartShown({Song("Two.mp3", 120000)});
  lib_.SetPositionMs(Channel(), 30000);
  form.Timer_StatTimer();
  const QImage& image = form.ImageTrackPos->image();
  ASSERT_EQ(image.width(), 242);
  EXPECT_EQ(form.ImageTrackPos->fillExtent(), 60);
  const QRgb grey = 0xFFDDDDDD, background = 0xFFF4F4F4;
  EXPECT_EQ(image.pixel(1, 1), grey);
  EXPECT_EQ(image.pixel(58, 12), grey);
  EXPECT_EQ(image.pixel(0, 5), background);
  EXPECT_EQ(image.pixel(59, 5), background);
  EXPECT_EQ(image.pixel(30, 0), background);
  EXPECT_EQ(image.pixel(30, 13), background);
  EXPECT_EQ(form.krug->maximum(), 120000);
}

TEST_F(FormTimersTest, SeekBarStaysEmptyWithoutALength) {
  ui::TFormPlayer& form = Start();
  form.Timer_StatTimer();
  EXPECT_EQ(form.ImageTrackPos->fillExtent(), 0);
  EXPECT_EQ(form.krug->maximum(), 0);
}

TEST_F(FormTimersTest, VolumeGoesToBothCallsOnEveryNotification) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  EXPECT_EQ(form.TrackVol->value(), 90);
  EXPECT_EQ(lib_.CountCalls("SetVolume"), 0);  // the starting 90 is not sent
  const std::size_t mark = lib_.Log().size();
  form.TrackVol->setValue(0);
  EXPECT_EQ(lib_.Volume(), 0u);
  emit form.TrackVol->sliderReleased();  // the end of a drag repeats the calls
  form.TrackVol->setValue(100);
  EXPECT_EQ(lib_.Volume(), 100u);
  std::vector<std::string> volumeCalls;
  for (const std::string& call : lib_.CallsSince(mark)) {
    if (call.rfind("SetVolume(", 0) == 0) volumeCalls.push_back("out");
    if (call.rfind("SetGlobalVolumes(", 0) == 0) volumeCalls.push_back("global");
  }
  EXPECT_EQ(volumeCalls,
            (std::vector<std::string>{"out", "global", "out", "global", "out", "global"}));
}

TEST_F(FormTimersTest, DisplayWithoutATitle) {
  ui::TFormPlayer& form = Start();
  form.TimerDisplayTimer();
  EXPECT_EQ(form.CaptionPanel->text(), "Tonaro - Tonaro");
  EXPECT_EQ(form.SB->panelText(1), "00:00");
  EXPECT_EQ(form.SB->panelText(2), "44khz");
  EXPECT_EQ(form.SB->panelText(3), "0kBs");
  EXPECT_EQ(form.scrollText(), "Tonaro");
  EXPECT_EQ(form.windowTitle(), "Tonaro");
}

TEST_F(FormTimersTest, DisplayOfAPlayingSongAndItsScrollingTitle) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3", 225000)});
  lib_.SetBitRate(Channel(), 320);
  lib_.SetPositionMs(Channel(), 999);
  form.TimerDisplayTimer();
  EXPECT_EQ(form.SB->panelText(1), "00:00");
  EXPECT_EQ(form.CaptionPanel->text(), "Song (03:45) ***  - Tonaro");
  EXPECT_EQ(form.SB->panelText(3), "320kBs");
  lib_.SetPositionMs(Channel(), 1000);
  form.TimerDisplayTimer();
  EXPECT_EQ(form.SB->panelText(1), "00:01");
  form.TimerDisplayTimer();
  form.TimerDisplayTimer();
  EXPECT_EQ(form.scrollText(), "g (03:45) *** Son");
  EXPECT_EQ(form.titleText(), "Song (03:45) *** ");
  // The task list tells what plays, as the caption strip does.
  EXPECT_EQ(form.windowTitle(), "Song (03:45) ***  - Tonaro");
  // Short enough to be shown whole.
  EXPECT_EQ(ShownAsHtml(form.CaptionPanel->toolTip()), form.titleText());
}

TEST_F(FormTimersTest, PastTheHourTheTimeCountsOn) {
  ui::TFormPlayer& form = StartShown({Song("Mix.mp3", 4500000)});
  lib_.SetPositionMs(Channel(), 3725000);
  form.TimerDisplayTimer();
  EXPECT_EQ(form.SB->panelText(1), "62:05");
  EXPECT_EQ(form.CaptionPanel->text(), "Mix (75:00) ***  - Tonaro");
}

TEST_F(FormTimersTest, TitlesFromFilesAreShownAsPlainText) {
  ui::TFormPlayer& form = StartShown({Song("<img src=x> and a long tail of words.mp3", 1000)});
  form.TimerDisplayTimer();
  EXPECT_EQ(form.CaptionPanel->text(),
            "<img src=x> and a long tail of words (00:01) ***  - Tonaro");
  // The scrolling form in the tooltip: a tooltip would take markup as rich
  // text, so it must come out as the same characters.
  form.TimerDisplayTimer();
  EXPECT_EQ(ShownAsHtml(form.CaptionPanel->toolTip()), form.scrollText());
  EXPECT_NE(form.scrollText(), form.titleText());
}

// What a station sends is shown as one plain line, in the strip and its tooltip.
TEST_F(FormTimersTest, HostileStationTitleShowsAsOnePlainLine) {
  const std::string url = "http://radio.example/live.mp3";
  fakes::FakeSource station;
  station.headers = std::string("ICY 200 OK") + '\0' +
                    "icy-name:<img src=x>\xE2\x80\xAE"
                    "Radio" +
                    '\0' + "icy-url:u" + '\0' + '\0';
  station.metadata = "StreamTitle='Pesma\nDrugi red\r\n" + std::string(10 * 1024, 'x') + "';";
  lib_.AddUrl(url, station);
  ui::TFormPlayer& form = StartShown({QString::fromStdString(url)});
  form.TimerDisplayTimer();
  const QString caption = form.CaptionPanel->text();
  ASSERT_TRUE(
      caption.startsWith(QStringLiteral("<img src=x>\u202ERadio u - Pesma\nDrugi red\r\nxxx")))
      << caption.left(60).toStdString();
  // Too long for the strip: it shows the start of the one-line form, scrolling.
  const QString oneLine = QStringLiteral("<img src=x>Radio u - Pesma Drugi red  xxx");
  const QString shown = form.CaptionPanel->shownText();
  EXPECT_TRUE(form.CaptionPanel->scrolling());
  EXPECT_GE(shown.size(), 12);
  EXPECT_TRUE(shown.startsWith(oneLine.left(12))) << shown.toStdString();
  for (const QChar ch : shown) EXPECT_NE(ch.category(), QChar::Other_Control);
  // The tooltip takes markup; the title in it must come out as its characters.
  EXPECT_TRUE(ShownAsHtml(form.CaptionPanel->toolTip())
                  .startsWith(QStringLiteral("<img src=x>\u202ERadio u - Pesma")));
}

// A station's title is "name URL - song": too long for the strip, which then
// shows the scrolling form, so that the song passes by.
TEST_F(FormTimersTest, LongStationTitleScrollsThroughTheCaptionStrip) {
  ui::TFormPlayer& form = StartShown({LongTitledStation("Izvodjac - Pesma koja se vidi")});
  form.TimerDisplayTimer();
  ASSERT_TRUE(form.titleText().contains(QStringLiteral("Pesma koja se vidi")))
      << form.titleText().toStdString();
  ASSERT_TRUE(form.CaptionPanel->scrolling());
  // The strip's text stays the caption; what it draws is the scrolling form.
  EXPECT_EQ(form.CaptionPanel->text(), form.titleText() + " - Tonaro");
  const QString first = form.CaptionPanel->shownText();
  EXPECT_FALSE(first.contains(QStringLiteral("Pesma koja")));
  EXPECT_FALSE(first.endsWith(QChar(0x2026)));
  EXPECT_TRUE(ScrollsThrough(*form.CaptionPanel, QStringLiteral("Pesma koja se vidi")));

  // A short title fits: drawn whole, without scrolling.
  ui::TFormPlayer& song = StartShown({Song("Song.mp3", 225000)});
  song.TimerDisplayTimer();
  song.TimerDisplayTimer();
  EXPECT_FALSE(song.CaptionPanel->scrolling());
  EXPECT_EQ(song.CaptionPanel->shownText(), "Song (03:45) ***  - Tonaro");
}

// A Linux file name is bytes; one that is not UTF-8 must reach the player as
// those bytes (no QString carries it), and is titled as Windows-1250 text.
TEST_F(FormTimersTest, CommandLineNameThatIsNotUtf8PlaysAndIsTitledAsWindows1250) {
  const std::string name = QFile::encodeName(dir_.path()).toStdString() +
                           "/\x8A"
                           "est\xE8.wav";
  lib_.AddStreamFile(name, fakes::BytesOfMs(2000));
  ui::TFormPlayer& form = StartWithNames({name});
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
  EXPECT_EQ(form.player().FileName, name);
  EXPECT_EQ(Panel0(), "Svira");
  form.TimerDisplayTimer();
  EXPECT_EQ(form.CaptionPanel->text(), QStringLiteral("Šestč (00:02) ***  - Tonaro"));
}

TEST_F(FormTimersTest, LevelBarsAndSpectrumSharesReadTheMeterScale) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  struct Case {
    std::uint32_t left, right;
  };
  // Silence, quiet, loud, full scale and beyond it, and one loud side.
  for (const Case c : {Case{0, 0}, Case{33, 328}, Case{3277, 16423}, Case{32768, 65535},
                       Case{65535, 0}, Case{1, 32768}}) {
    lib_.SetLevel(Channel(), (c.right << 16) | c.left);
    const ui::ZoneShares before{form.vrsp->zoneShare1(), form.vrsp->zoneShare2()};
    form.TimerVUTimer();
    const int left = ui::MeterValue(std::int32_t(c.left));
    const int right = ui::MeterValue(std::int32_t(c.right));
    EXPECT_EQ(form.L1->position(), left) << c.left;
    EXPECT_EQ(form.R1->position(), right) << c.right;
    const ui::ZoneShares shares = ui::NextSpectrumShares(left, right, before);
    EXPECT_EQ(form.vrsp->zoneShare1(), shares.first) << c.left;
    EXPECT_EQ(form.vrsp->zoneShare2(), shares.second) << c.right;
    EXPECT_LE(form.vrsp->zoneShare1() + form.vrsp->zoneShare2(), 100);
    EXPECT_EQ(form.L1->zoneShare1(), 60);  // the bars' own zones never change
    EXPECT_EQ(form.L1->zoneShare2(), 25);
  }
  // -20 dBFS lights two thirds of the bar; what shows is the grey rest.
  lib_.SetLevel(Channel(), (3277u << 16) | 3277u);
  form.TimerVUTimer();
  EXPECT_EQ(form.L1->position(), 67);
  EXPECT_EQ(form.L1->litCount(), form.L1->segmentCount() * 67 / 100);
}

TEST_F(FormTimersTest, MeterAndStateTimersSleepWhileNothingCanChange) {
  ui::TFormPlayer& form = Start();
  form.show();
  ASSERT_TRUE(form.TimerVU->isActive());
  form.TimerVUTimer();
  form.TimerVUTimer();
  EXPECT_FALSE(form.TimerVU->isActive());
  form.Timer_StatTimer();
  form.Timer_StatTimer();
  EXPECT_FALSE(form.Timer_Stat->isActive());
  EXPECT_TRUE(form.TimerDisplay->isActive());
  // Any command wakes them (as a click would).
  QTest::mouseClick(form.btnStop, Qt::LeftButton);
  EXPECT_TRUE(form.TimerVU->isActive());
  EXPECT_TRUE(form.Timer_Stat->isActive());
}

TEST_F(FormTimersTest, StoppedWindowLetsItsTimersSleepInTheMessageLoop) {
  ui::TFormPlayer& form = Start();
  form.show();
  QSignalSpy meterTicks(form.TimerVU, &QTimer::timeout);
  QSignalSpy displayTicks(form.TimerDisplay, &QTimer::timeout);
  QTest::qWait(800);  // a few ticks of every timer
  // Two meter ticks show the levels and find nothing changed; the display
  // timer's ticks must not wake it again.
  EXPECT_LE(meterTicks.count(), 3);
  EXPECT_GE(displayTicks.count(), 2);
  EXPECT_EQ(form.SB->panelText(0), "Stop");
  EXPECT_EQ(form.CaptionPanel->text(), "Tonaro - Tonaro");
  EXPECT_FALSE(form.TimerVU->isActive());
  EXPECT_FALSE(form.Timer_Stat->isActive());
}

TEST_F(FormTimersTest, DisplayTimerSleepsOnlyWhenNothingScrolls) {
  ui::TFormPlayer& form = Start();
  form.show();
  form.TimerDisplayTimer();
  form.TimerDisplayTimer();
  EXPECT_FALSE(form.TimerDisplay->isActive());
  QTest::mouseClick(form.btnStop, Qt::LeftButton);  // any command wakes it
  EXPECT_TRUE(form.TimerDisplay->isActive());

  // A stopped song still has a title whose scrolling form moves on.
  ui::TFormPlayer& withTitle = StartShown({Song("Song.mp3")});
  withTitle.btnStopClick();
  const QString before = withTitle.scrollText();
  for (int i = 0; i < 3; ++i) withTitle.TimerDisplayTimer();
  EXPECT_TRUE(withTitle.TimerDisplay->isActive());
  EXPECT_NE(withTitle.scrollText(), before);
}

TEST_F(FormTimersTest, MeterTimerKeepsRunningWhilePlaying) {
  ui::TFormPlayer& form = StartShown({Song("Song.mp3")});
  for (int i = 0; i < 3; ++i) form.TimerVUTimer();
  for (int i = 0; i < 3; ++i) form.Timer_StatTimer();
  EXPECT_TRUE(form.TimerVU->isActive());
  EXPECT_TRUE(form.Timer_Stat->isActive());
}

}  // namespace
}  // namespace tonaro::test
