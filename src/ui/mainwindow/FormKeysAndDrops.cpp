// The main window's keys and what is dropped on it. Each key runs the handler
// of the button or menu item it stands for, through the one command path.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSlider>
#include <algorithm>

#include "mainwindow/DroppedNames.h"
#include "mainwindow/main.h"

namespace tonaro::ui {

// Picks a member handler and runs it through RunCommand. The seek keys run their own lambda. The
// volume keys act on the slider at once, outside RunCommand.
void TFormPlayer::KeyCommandPressed(KeyCommand command) {
  // Stays null for a command with no case, so such a key does nothing.
  void (TFormPlayer::*handler)() = nullptr;
  switch (command) {
    case KeyCommand::PlayPause:
      handler = &TFormPlayer::PlayPauseKeyPress;
      break;
    case KeyCommand::PlaySelected:
      handler = &TFormPlayer::ListBoxDblClick;
      break;
    case KeyCommand::RemoveRow:
      handler = &TFormPlayer::Ukloninumeru1Click;
      break;
    case KeyCommand::Open:
      handler = &TFormPlayer::btnOtvoriClick;
      break;
    case KeyCommand::SaveList:
      handler = &TFormPlayer::Sauvajlistu1Click;
      break;
    case KeyCommand::SeekBack:
      RunCommand([this] { SeekBy(-kSeekStepMs); });
      return;
    case KeyCommand::SeekForward:
      RunCommand([this] { SeekBy(kSeekStepMs); });
      return;
    case KeyCommand::VolumeUp:
      // As the slider's own key: its change notification makes the calls.
      TrackVol->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return;
    case KeyCommand::VolumeDown:
      TrackVol->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return;
    case KeyCommand::ToggleList:
      handler = &TFormPlayer::mnuListaClick;
      break;
    case KeyCommand::Stop:
      handler = &TFormPlayer::btnStopClick;
      break;
  }
  if (handler != nullptr) RunCommand([this, handler] { (this->*handler)(); });
}

void TFormPlayer::PlayPauseKeyPress() {
  if (Player->State == asPlaying) {
    btnPauzaClick();
  } else {
    btnStartClick();
  }
}

// Moves the position by deltaMs, clamped to 0..length. For example, position 3000 and deltaMs
// -5000 give -2000, which becomes 0.
void TFormPlayer::SeekBy(std::int32_t deltaMs) {
  const std::int32_t length = Player->GetLength();
  if (length <= 0) return;  // nothing open, or a stream: nowhere to go
  // Summed in 64 bits, so the position plus the step cannot overflow before the clamp.
  const std::int64_t target = std::int64_t(Player->GetPosition()) + deltaMs;
  Player->SetPosition(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, length)));
}

// Releasing the mouse seeks like pressing it, so a drag on the bar ends where the button was let
// go.
void TFormPlayer::ImageTrackPosMouseUp(int x, int width) { ImageTrackPosMouseDown(x, width); }

// Accepting here and in dragMoveEvent lets the drop reach dropEvent; drags carrying no dropped
// names are refused.
void TFormPlayer::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() != nullptr && CarriesDroppedNames(*event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TFormPlayer::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() != nullptr && CarriesDroppedNames(*event->mimeData())) {
    event->acceptProposedAction();
  }
}

void TFormPlayer::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data == nullptr) return;
  // Accepted before the names are filtered; FormDragDrop may still find none playable.
  event->acceptProposedAction();
  RunCommand([this, data] { FormDragDrop(*data); });
}

// Only names the player calls playable are kept; with none, nothing is added and SetBusy is not
// called.
void TFormPlayer::FormDragDrop(const QMimeData& data) {
  const std::vector<std::string> names = DroppedNames(
      data, [this](std::string_view name) { return Player->IsPlayableFile(std::string(name)); });
  if (names.empty()) return;
  SetBusy(false);
  Player->AddDropped(names);
  RefreshList();
  SetBusy(true);
}

}  // namespace tonaro::ui
