// The main window's way into the mini panel and the registration window.

#include <QGuiApplication>
#include <QScreen>

#include "mainwindow/main.h"
#include "minipanel/formaDugmad.h"
#include "registration/formaOpcije.h"

namespace tonaro::ui {

void TFormPlayer::setMiniPanel(TfrmDugmad* panel) {
  FMiniPanel = panel;
  if (panel != nullptr) panel->installEventFilter(this);
}

TfrmDugmad* TFormPlayer::miniPanel() const { return FMiniPanel; }

void TFormPlayer::Malipanel1Click() {
  // Made at the first entry: many sessions never use it.
  if (!FMiniPanel) {
    FOwnMiniPanel = std::make_unique<TfrmDugmad>(*this);
    setMiniPanel(FOwnMiniPanel.get());
  }
  // Recomputed on every entry: a panel dragged elsewhere comes back to the corner.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    FMiniPanel->move(MiniPanelCorner(screen->geometry(), FMiniPanel->width()));
  }
  hide();
  FMiniPanel->ShowInFront();
}

void TFormPlayer::setRegistrationWindow(TfrmOpcije* window) { FRegistrationWindow = window; }

TfrmOpcije* TFormPlayer::registrationWindow() const { return FRegistrationWindow; }

void TFormPlayer::ReprodukujsaTonaroWindowsExplorer1Click() {
  if (!FRegistrationWindow) {
    // Its constructor registers it with this window.
    FOwnRegistrationWindow = std::make_unique<TfrmOpcije>(*this);
  }
  FRegistrationWindow->ShowFromMenu();
}

}  // namespace tonaro::ui
