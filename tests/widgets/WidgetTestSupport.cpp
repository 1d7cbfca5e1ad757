/*
 * Helpers for widget tests: PaintCounter filters one widget's paint events, counting them and
 * joining their regions, while Host puts a widget in a shown window and flushes events so the
 * first paint is done. Flush pumps the event loop, Grab renders a widget afresh, and OnScreen
 * reads back what the window's backing store holds.
 */
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>

namespace tonaro::ui::test {

PaintCounter::PaintCounter(QWidget* target) : target_(target) { target_->installEventFilter(this); }

void PaintCounter::reset() {
  count_ = 0;
  region_ = QRegion();
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_ && event->type() == QEvent::Paint) {
    ++count_;
    region_ += static_cast<QPaintEvent*>(event)->region();
  }
  // Returning false passes the paint on to the widget, so counting never changes what is drawn.
  return false;
}

Host::Host(QWidget* child, const QRect& geometry) : window_(std::make_unique<QWidget>()) {
  // Leaves a 20-pixel margin; geometry (10,10,100,50) has right 109 and bottom 59, giving a 129×79
  // window.
  window_->resize(geometry.right() + 20, geometry.bottom() + 20);
  child->setParent(window_.get());
  child->setGeometry(geometry);
  window_->show();
  Flush();
}

Host::~Host() = default;

void Flush() {
  // Repaints are posted as update requests; a few rounds deliver them all.
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (clock.elapsed() < 5) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage OnScreen(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace tonaro::ui::test
