#pragma once

#include <QRect>

#include "widgets/BusyIndicator.h"

namespace tonaro::ui {

// Block busy indicator (kocka): a 3 x 3 grid of 0xDDDDDD blocks; while active the
// highlighted block moves one step every 120 ms.
class BusyBlocks : public BusyIndicator {
  Q_OBJECT

 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 3;
  static constexpr int kIntervalMs = 120;

  explicit BusyBlocks(QWidget* parent = nullptr);

  // Where block `index` (0..8, row by row) is drawn.
  QRect blockRect(int index) const;
  // The block highlighted in the current frame.
  int highlightedBlock() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void frameChanged(int previousFrame) override;
};

}  // namespace tonaro::ui
