#include "ui/widgets/BusyIndicator.h"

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
  frame_ = (frame_ + 1) % frameCount_;
  frameChanged(previous);
}

void BusyIndicator::showEvent(QShowEvent* event) {
  shown_ = true;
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

void BusyIndicator::frameChanged(int) { update(); }

void BusyIndicator::updateTimer() {
  if (active_ && shown_) {
    if (!timer_.isActive()) timer_.start(intervalMs_, Qt::CoarseTimer, this);
  } else {
    timer_.stop();
  }
}

}  // namespace tonaro::ui
