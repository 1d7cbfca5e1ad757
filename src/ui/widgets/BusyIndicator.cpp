/*
 * Runs the frame counter shared by the busy indicators. setActive, show and hide events, and the
 * window's state changes all funnel into updateTimer, which runs a coarse timer only while the
 * indicator is active, shown and not minimised. Each tick goes through step, which hands the old
 * frame to frameChanged.
 */
#include "widgets/BusyIndicator.h"

#include <QEvent>
#include <QTimerEvent>

namespace tonaro::ui {

BusyIndicator::BusyIndicator(int frameCount, int intervalMs, QWidget* parent)
    : QWidget(parent), frameCount_(frameCount), intervalMs_(intervalMs) {}

void BusyIndicator::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  updateTimer();
}

void BusyIndicator::step() {
  if (!active_) return;
  const int previous = frame_;
  // Wraps to 0 after the last frame; with 9 frames, 8 becomes 0.
  frame_ = (frame_ + 1) % frameCount_;
  frameChanged(previous);
}

void BusyIndicator::showEvent(QShowEvent* event) {
  shown_ = true;
  watchWindow();
  updateTimer();
  QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
  shown_ = false;
  updateTimer();
  QWidget::hideEvent(event);
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId()) {
    step();
    return;
  }
  QWidget::timerEvent(event);
}

bool BusyIndicator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) updateTimer();
  return QWidget::eventFilter(watched, event);
}

void BusyIndicator::frameChanged(int) { update(); }

void BusyIndicator::watchWindow() {
  QWidget* top = window();
  if (top == watchedWindow_) return;
  if (watchedWindow_ != nullptr) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = top;
  // A top-level indicator installs no filter on itself; updateTimer still reads its minimised
  // state.
  if (top != this) top->installEventFilter(this);
}

void BusyIndicator::updateTimer() {
  // Not every window system hides the children of a minimised window, so look for it too.
  const bool minimised = watchedWindow_ != nullptr && watchedWindow_->isMinimized();
  if (active_ && shown_ && !minimised) {
    // Left running when already started, so a repeated call does not restart the interval.
    if (!timer_.isActive()) timer_.start(intervalMs_, Qt::CoarseTimer, this);
  } else {
    timer_.stop();
  }
}

}  // namespace tonaro::ui
