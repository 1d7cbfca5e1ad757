#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tonaro::ui {

// LED-style spectrum display (vrsp): 24 columns of one-pixel segments with one-pixel gaps,
// inside a raised outer and a lowered inner bevel. No column value is ever set, so every
// segment shows its unlit colour, one vertical gradient for all columns: 0x737373 at the
// top, 0xDDDDDD at the bright point, darkening towards black at the bottom. The bright
// point lies (s1 + s2 / 2) % of the inner height above the bottom edge, never below the
// bottom row.
//
// Repaints only when the bright point moves to another row, and then only the columns,
// copied from a picture whose segment rows are recoloured in place; the frame is cached.
// Hidden or minimised, it only notes the change and recolours at the next paint.
class SpectrumDisplay : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 24;

  explicit SpectrumDisplay(QWidget* parent = nullptr);

  // Stored as given (the meter timer keeps s1 + s2 <= 100). Start: 60, 25.
  void setZoneShares(int s1, int s2);
  int zoneShare1() const { return share1_; }
  int zoneShare2() const { return share2_; }

  // The inner area (inside both bevels) and the row of the bright point within it,
  // counted from the inner area's top.
  QRect innerRect() const;
  int brightRow() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static int BrightRowFor(int innerHeight, int s1, int s2);
  QRect columnsRect() const;
  int columnWidth() const;
  void rebuildFrame();
  void rebuildColumns();
  void recolourColumns();

  int share1_ = 60;
  int share2_ = 25;
  int brightRow_ = -1;
  QPixmap frame_;              // bevels and background
  QImage columns_;             // the 24 columns in the current gradient
  bool columnsStale_ = false;  // the gradient moved while nothing showed
};

}  // namespace tonaro::ui
