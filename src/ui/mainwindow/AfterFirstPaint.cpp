/*
 * Runs one action after the window's first paint, or after a fallback delay. A FirstPaintWatcher
 * owned by the window filters the expose events of the window's native handle. On an exposed event
 * it queues runOnce, which the fallback timer also calls, and done_ lets only the first of these
 * calls run the action.
 */
#include "mainwindow/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tonaro::ui {

namespace {

class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget& window, std::function<void()> action)
      : QObject(&window), action_(std::move(action)), handle_(window.windowHandle()) {
    // Without a native window handle no filter is installed, and only the fallback can fire.
    if (handle_ != nullptr) handle_->installEventFilter(this);
  }

  void runOnce() {
    if (done_) return;
    done_ = true;
    if (handle_ != nullptr) handle_->removeEventFilter(this);
    // deleteLater only queues the deletion, so action_ is still alive when it is called on the
    // next line.
    deleteLater();
    action_();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Several expose events may queue several calls; runOnce ignores every call after the first.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      // The window paints while it handles this event; run after that.
      QTimer::singleShot(0, this, [this] { runOnce(); });
    }
    // Returning false lets the window handle the event and paint as usual.
    return false;
  }

 private:
  std::function<void()> action_;
  QPointer<QWindow> handle_;
  bool done_ = false;
};

}  // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> action,
                        std::chrono::milliseconds fallback) {
  auto* watcher = new FirstPaintWatcher(window, std::move(action));
  // The watcher is the timer's context, so the timer is dropped once the watcher is deleted,
  // whether by the window going first or after runOnce.
  QTimer::singleShot(fallback, watcher, [watcher] { watcher->runOnce(); });
}

}  // namespace tonaro::ui
