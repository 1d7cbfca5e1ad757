/*
 * Builds the mini panel as a borderless top-level window titled Tonaro, even when it is given a
 * parent.
 */
#include "ui/formaDugmad.h"

namespace tonaro::ui {

TfrmDugmad::TfrmDugmad(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmDugmad"));
  setWindowTitle(QStringLiteral("Tonaro"));
}

}  // namespace tonaro::ui
