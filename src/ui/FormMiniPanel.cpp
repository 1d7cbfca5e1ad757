// The main window's way into the mini panel.

#include <QGuiApplication>
#include <QScreen>

#include "ui/formaDugmad.h"
#include "ui/main.h"

namespace tonaro::ui {

void TFormPlayer::setMiniPanel(TfrmDugmad* panel) { FMiniPanel = panel; }

TfrmDugmad* TFormPlayer::miniPanel() const { return FMiniPanel; }

void TFormPlayer::Malipanel1Click() {
  if (!FMiniPanel) return;
  // Recomputed on every entry: a panel dragged elsewhere comes back to the corner.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    FMiniPanel->move(MiniPanelCorner(screen->geometry(), FMiniPanel->width()));
  }
  hide();
  FMiniPanel->ShowInFront();
}

}  // namespace tonaro::ui
