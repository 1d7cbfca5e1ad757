#pragma once

#include <QHash>
#include <QPixmap>

#include "widgets/BusyIndicator.h"

namespace tonaro::ui {

// Circular busy indicator (krug): a ring of 12 segments whose highlighted segment advances
// every 100 ms while active. It also carries a progress scale whose position is always 0:
// a maximum above 0 shows no progress, a maximum of 0 shows the ring complete.
class BusyRing : public BusyIndicator {
  Q_OBJECT

 public:
  static constexpr int kSegments = 12;
  static constexpr int kIntervalMs = 100;

  explicit BusyRing(QWidget* parent = nullptr);

  void setMaximum(int maximum);
  int maximum() const { return maximum_; }
  // What the progress scale shows: true when the maximum is 0.
  bool isComplete() const { return maximum_ == 0; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap framePixmap(int frame, bool complete);

  int maximum_ = 100;
  QHash<int, QPixmap> frames_;  // key: frame * 2 + complete
};

}  // namespace tonaro::ui
