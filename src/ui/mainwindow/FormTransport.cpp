// The main window's transport controls and its state timer.

#include <QSlider>
#include <QTimer>

#include "mainwindow/main.h"
#include "rules/DisplayRules.h"
#include "widgets/BusyRing.h"
#include "widgets/SeekBar.h"
#include "widgets/StatusBar.h"

namespace tonaro::ui {

void TFormPlayer::btnStartClick() {
  SetBusy(false);
  if (Player->State == asPaused) {
    Player->Resume();
  } else {
    Player->PlayFile(Player->FileName);
  }
  SetBusy(true);
}

void TFormPlayer::btnPauzaClick() {
  Player->Pause();
  SetBusy(false);
}

void TFormPlayer::btnStopClick() {
  Player->Stop();
  SetBusy(false);
}

void TFormPlayer::btnSledClick() {
  SetBusy(false);
  Player->PlayNext();
  SetBusy(true);
}

void TFormPlayer::btnPredClick() {
  SetBusy(false);
  Player->PlayPrevious();
  SetBusy(true);
}

void TFormPlayer::ImageTrackPosMouseDown(int x, int width) {
  const std::int32_t length = Player->GetLength();
  Player->SetPosition(SeekTarget(x, width, length));
}

void TFormPlayer::TrackVolChange() {
  const int volume = TrackVol->value();
  Player->SetOutputVolume(volume);
  Player->SetGlobalVolume(volume);
}

void TFormPlayer::Timer_StatTimer() {
  const StatInputs inputs{Player->GetLength(), Player->GetPosition(), Player->State};
  ImageTrackPos->draw(inputs.length, inputs.position);
  krug->setMaximum(inputs.length);
  SB->setPanelText(0, StateText(inputs.state, SB->panelText(0)));

  // Nothing this timer shows can change while nothing plays and the user does
  // nothing; any handler wakes it again.
  if (inputs.state != asPlaying && inputs == FLastStat) Timer_Stat->stop();
  FLastStat = inputs;
}

void TFormPlayer::WakeTimers() {
  if (!Timer_Stat->isActive()) Timer_Stat->start();
  if (!TimerVU->isActive()) TimerVU->start();
  if (!TimerDisplay->isActive()) TimerDisplay->start();
}

}  // namespace tonaro::ui
