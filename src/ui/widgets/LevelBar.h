#pragma once

#include <QPixmap>
#include <QWidget>

namespace tonaro::ui {

// Horizontal segmented level meter (L1, R1). One-pixel segments with one-pixel gaps fill
// the bar's inner width from the left; the first position/100 of them are lit. A lit segment
// takes the window background, so only the unlit part right of the level shows, in the
// grey of its zone: zone 1 is the first z1 % of the segments, zone 2 the next z2 %, zone 3
// the rest.
//
// Without a frame the segments fill the whole widget. With one, a one-pixel black outline
// and a one-pixel margin of the background surround them (the mini panel's bars).
//
// Updated 30 times a second: it repaints only when the number of lit segments or a zone
// boundary moves, and then only the span of segments that changed, copied from a cached
// picture. While hidden it paints nothing at all; the picture is rebuilt at the next paint.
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

  // The outline and margin around the segments. Start: none.
  void setFramed(bool framed);
  bool framed() const { return framed_; }

  // Geometry, for callers and tests: segments across the inner width, lit among them.
  int segmentCount() const;
  int litCount() const;
  // Where the segments are: the whole widget, or inside the outline and margin.
  QRect segmentArea() const;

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
  bool framed_ = false;
  QPixmap unlit_;  // the whole bar with every segment in its unlit colour
  bool unlitStale_ = true;
};

}  // namespace tonaro::ui
