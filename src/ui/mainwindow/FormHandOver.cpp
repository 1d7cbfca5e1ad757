// Names handed to the running player by a later start of the program or by
// the desktop, and bringing the player to the front.

#include "mainwindow/main.h"
#include "minipanel/formaDugmad.h"

namespace tonaro::ui {

void TFormPlayer::OpenHandedArguments(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    RunCommand([this, &name] {
      // As at a start: a playable file or address plays and is appended, a
      // list is appended and waits for the next step.
      Player->OpenArgument(name);
      RefreshList();
    });
  }
  RunCommand([this] { ComeToFront(); });
}

void TFormPlayer::ComeToFront() {
  if (isMinimized()) showNormal();
  // While the mini panel stands in for the window, the panel comes forward.
  if (isVisible()) {
    raise();
    activateWindow();
  } else if (FMiniPanel && FMiniPanel->isVisible()) {
    FMiniPanel->ShowInFront();
  }
}

}  // namespace tonaro::ui
