// The main window's transport controls and its state timer.

#include <QSlider>
#include <QTimer>

#include "mainwindow/main.h"
#include "platform/PathStyle.h"
#include "rules/DisplayRules.h"
#include "widgets/BusyRing.h"
#include "widgets/SeekBar.h"
#include "widgets/StatusBar.h"

namespace tonaro::ui {

void TFormPlayer::btnStartClick() {
  SetBusy(false);
  if (Player->State == asPaused) {
    Player->Resume();
  } else if (Player->FileName.empty() && Player->Count() > 0) {
    // Nothing opened yet, but a list is there (loaded, or given on the
    // command line): the chosen row, or the first entry.
    const int row = SelectedRow();
    Player->PlayIndex(row >= 0 ? row : 0);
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

bool TFormPlayer::ContinuousPlay() const { return Svirajredom1->isChecked(); }

void TFormPlayer::SetContinuousPlay(bool on) { Svirajredom1->setChecked(on); }

void TFormPlayer::PlayerTrackEnded() {
  // Off, the end stays as it always was: the sound stops. A stream has no
  // next track of its own.
  if (!ContinuousPlay() || platform::HasNetworkPrefix(Player->FileName)) return;
  // After the last entry the list has played: it ends as a single track does.
  if (Player->CurrentIndex() + 1 >= Player->Count()) return;
  Player->PlayNext();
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
