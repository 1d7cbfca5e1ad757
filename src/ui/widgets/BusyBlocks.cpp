#include "widgets/BusyBlocks.h"

#include <QPaintEvent>
#include <QPainter>
#include <array>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

// The highlight snakes through the grid so that every step goes to a neighbouring block:
// left to right on the top row, back on the middle one, left to right on the bottom one.
constexpr std::array<int, 9> kPath = {0, 1, 2, 5, 4, 3, 6, 7, 8};

}  // namespace

BusyBlocks::BusyBlocks(QWidget* parent) : BusyIndicator(kRows * kColumns, kIntervalMs, parent) {}

QRect BusyBlocks::blockRect(int index) const {
  // Square blocks as tall as a third of the widget, less the gaps, centred.
  const int gap = qMax(1, Px(3));
  const int block = qMax(1, (height() - (kRows - 1) * gap) / kRows);
  const int gridWidth = kColumns * block + (kColumns - 1) * gap;
  const int gridHeight = kRows * block + (kRows - 1) * gap;
  const int left = (width() - gridWidth) / 2;
  const int top = (height() - gridHeight) / 2;
  const int row = index / kColumns;
  const int column = index % kColumns;
  return QRect(left + column * (block + gap), top + row * (block + gap), block, block);
}

int BusyBlocks::highlightedBlock() const { return kPath[frame()]; }

QSize BusyBlocks::sizeHint() const { return QSize(Px(93), Px(30)); }

void BusyBlocks::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const int lit = highlightedBlock();
  for (int i = 0; i < kRows * kColumns; ++i) {
    const QRect block = blockRect(i);
    if (!event->rect().intersects(block)) continue;
    painter.fillRect(block, Rgb(i == lit ? kDarkGreyRgb : kAccentRgb));
  }
}

void BusyBlocks::frameChanged(int previousFrame) {
  // Only the block that went dark and the one that lit up change.
  update(blockRect(kPath[previousFrame]));
  update(blockRect(highlightedBlock()));
}

}  // namespace tonaro::ui
