#pragma once

#include <QWidget>

namespace tonaro::ui {

// The file-type registration window. For now an empty window that nothing
// shows; its menu item stays disabled until the window can do its work.
class TfrmOpcije : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmOpcije(QWidget* parent = nullptr);
};

}  // namespace tonaro::ui
