#pragma once

#include <QPixmap>
#include <QWidget>

namespace tonaro::ui {

// Horizontal segmented level meter (L1, R1). One-pixel segments with one-pixel gaps fill
// the whole widget from the left; the first position/100 of them are lit. A lit segment
// takes the window background, so only the unlit part right of the level shows, in the
// grey of its zone: zone 1 is the first z1 % of the segments, zone 2 the next z2 %, zone 3
// the rest.
//
// Updated 30 times a second: it repaints only when the number of lit segments changes, and
// then only the span of segments that changed, copied from a cached picture.
class LevelBar : public QWidget {
  Q_OBJECT

 public:
  explicit LevelBar(QWidget* parent = nullptr);

  // Clamped to 0..100.
  void setPosition(int position);
  int position() const { return position_; }

  // Each share is clamped to 0..100, and z2 to 100 - z1. Start: 60, 25.
  void setZoneShares(int z1, int z2);
  int zoneShare1() const { return zone1_; }
  int zoneShare2() const { return zone2_; }

  // Geometry, for callers and tests: segments across the current width, lit among them.
  int segmentCount() const;
  int litCount() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static int LitCountFor(int segments, int position);
  QRect segmentSpan(int from, int to) const;
  void rebuildUnlit();

  int position_ = 0;
  int zone1_ = 60;
  int zone2_ = 25;
  QPixmap unlit_;  // every segment in its unlit colour
};

}  // namespace tonaro::ui
