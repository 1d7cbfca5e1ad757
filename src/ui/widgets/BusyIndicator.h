#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

namespace tonaro::ui {

// Common part of the two busy indicators: a frame counter that a timer advances while the
// indicator is switched on AND shown. Switched off it stands still on its last frame; while
// hidden (or the window minimised) no timer runs and nothing paints.
class BusyIndicator : public QWidget {
  Q_OBJECT

 public:
  void setActive(bool active);
  bool isActive() const { return active_; }

  // The frame shown now, 0..frameCount()-1.
  int frame() const { return frame_; }
  int frameCount() const { return frameCount_; }

  // One timer tick: advances to the next frame when active. Public so that tests can
  // drive time without waiting.
  void step();

  // Whether the internal timer runs (active and shown).
  bool isAnimating() const { return timer_.isActive(); }
  int intervalMs() const { return intervalMs_; }

 protected:
  BusyIndicator(int frameCount, int intervalMs, QWidget* parent);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Called after the frame changed; repaints what differs by default.
  virtual void frameChanged(int previousFrame);

 private:
  void updateTimer();
  void watchWindow();

  const int frameCount_;
  const int intervalMs_;
  int frame_ = 0;
  bool active_ = false;
  bool shown_ = false;
  QBasicTimer timer_;
  QPointer<QWidget> watchedWindow_;  // to stop while it is minimised
};

}  // namespace tonaro::ui
