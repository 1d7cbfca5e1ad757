/*
 * Builds the registration window as a borderless top-level window titled Tonaro, even when it is
 * given a parent.
 */
#include "ui/formaOpcije.h"

namespace tonaro::ui {

TfrmOpcije::TfrmOpcije(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmOpcije"));
  setWindowTitle(QStringLiteral("Tonaro"));
}

}  // namespace tonaro::ui
