#pragma once

#include <QWidget>

namespace tonaro::ui {

// The mini panel. For now an empty borderless window that nothing shows;
// the control that leads to it ("Mali panel") stays disabled until it has
// its own controls and a way back.
class TfrmDugmad : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmDugmad(QWidget* parent = nullptr);
};

}  // namespace tonaro::ui
