// The main window's display timer (time, title, rates) and meter timer.

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <utility>

#include "mainwindow/main.h"
#include "minipanel/formaDugmad.h"
#include "rules/DisplayRules.h"
#include "rules/FormatTime.h"
#include "rules/MeterScale.h"
#include "rules/TextDecoding.h"
#include "widgets/CaptionStrip.h"
#include "widgets/LevelBar.h"
#include "widgets/SpectrumDisplay.h"
#include "widgets/StatusBar.h"

namespace tonaro::ui {

void TFormPlayer::TimerDisplayTimer() {
  const QString timeText = FormatTime(Player->GetPosition() / 1000);
  SB->setPanelText(1, timeText);
  if (FMiniPanel) FMiniPanel->Label1->setText(timeText);

  const QString title = DecodeText(Player->GetTitle(Player->FileName));
  int lineLength = 0;
  if (!title.isEmpty()) {
    const QString text = TitleLine(title, Player->GetLength());
    lineLength = int(text.size());
    if (text != FTitleText) {
      FScrollText = text;
      FTitleText = text;
    } else {
      FScrollText = RotateLeft(FScrollText);
    }
  } else {
    FTitleText = QStringLiteral("Tonaro");
    FScrollText = QStringLiteral("Tonaro");
  }
  CaptionPanel->setText(FTitleText + QStringLiteral(" - Tonaro"));
  // The task list and the window switcher tell what plays.
  setWindowTitle(FTitleText == QLatin1String("Tonaro") ? FTitleText
                                                       : FTitleText + QStringLiteral(" - Tonaro"));
  CaptionPanel->setScrollText(FScrollText);
  // The panel shown in this window's place follows the title as it changes.
  if (FMiniPanel && FMiniPanel->isVisible()) FMiniPanel->FormShow();
  // The scrolling title has no panel of its own; it shows where the caption
  // strip's text may be cut short.
  // Tooltips take markup as rich text; titles come from files and streams.
  CaptionPanel->setToolTip(
      QStringLiteral("<p style='white-space:pre'>") +
      ScrollingTitleToShow(FTitleText, FScrollText, lineLength).toHtmlEscaped() +
      QStringLiteral("</p>"));

  const QString rateText = QString::number(Player->SampleRate / 1000) + QStringLiteral("khz");
  const QString bitRateText = QString::number(Player->GetBitRate()) + QStringLiteral("kBs");
  SB->setPanelText(2, rateText);
  SB->setPanelText(3, bitRateText);

  // Without a title nothing scrolls; once a tick has changed nothing and
  // nothing plays, the next ticks would show the same. Sleep until a handler
  // wakes the timer.
  const QString shown = timeText + u'\n' + rateText + u'\n' + bitRateText;
  if (title.isEmpty() && Player->State != asPlaying && shown == FLastDisplay) TimerDisplay->stop();
  FLastDisplay = title.isEmpty() ? shown : QString();
}

void TFormPlayer::TimerVUTimer() {
  std::int32_t rightLevel = 0;
  std::int32_t leftLevel = 0;
  Player->GetLevels(rightLevel, leftLevel);
  // Every meter reads the same decibel scale.
  const int left = MeterValue(leftLevel);
  const int right = MeterValue(rightLevel);
  // Each write only marks what changed; the window paints them together in one
  // pass after the tick, one flush to the window system.
  L1->setPosition(left);
  R1->setPosition(right);
  const ZoneShares shares = NextSpectrumShares(left, right, FSpectrumShares);
  vrsp->setZoneShares(shares.first, shares.second);
  if (FMiniPanel) {
    // The panel's bars stay unlit; their first zone share carries the level.
    for (auto [bar, meter] : {std::pair{FMiniPanel->L1, left}, std::pair{FMiniPanel->R1, right}}) {
      bar->setZoneShares(PanelFirstShare(meter, bar->zoneShare2()), bar->zoneShare2());
    }
  }

  // Once a tick has changed nothing and nothing plays, the next ticks would
  // show the same; sleep until a handler wakes the timer.
  const bool unchanged = left == FLastLeft && right == FLastRight &&
                         shares.first == FSpectrumShares.first &&
                         shares.second == FSpectrumShares.second;
  FSpectrumShares = shares;
  FLastLeft = left;
  FLastRight = right;
  if (Player->State != asPlaying && unchanged) TimerVU->stop();
  // With no meter on screen (the window hidden or minimised, the panel not
  // shown) the writes would paint nothing; sleep until one shows again.
  if (!MetersShown()) TimerVU->stop();
}

bool TFormPlayer::MetersShown() const {
  const auto onScreen = [](const QWidget* window) {
    return window != nullptr && window->isVisible() && !window->isMinimized();
  };
  return onScreen(this) || onScreen(FMiniPanel.data());
}

bool TFormPlayer::eventFilter(QObject* watched, QEvent* event) {
  const bool shows =
      event->type() == QEvent::Show || (event->type() == QEvent::WindowStateChange &&
                                        !static_cast<QWidget*>(watched)->isMinimized());
  if (shows && !TimerVU->isActive()) TimerVU->start();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tonaro::ui
