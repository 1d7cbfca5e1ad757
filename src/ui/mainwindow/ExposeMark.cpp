/*
 * Prints one microsecond timestamp to standard output the first time a window is exposed, only
 * when TONARO_EXPOSE_MARK is set. The filter sits on the widget's native window, fires once, then
 * unhooks and deletes itself.
 */
#include "mainwindow/ExposeMark.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tonaro::ui {

namespace {

class ExposeWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
      std::printf("exposed %lld\n", us);
      std::fflush(stdout);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void MarkFirstExposure(QWidget& window) {
  if (std::getenv("TONARO_EXPOSE_MARK") == nullptr) return;
  // Without a native window yet, nothing is watched and no mark is printed.
  if (QWindow* handle = window.windowHandle())
    handle->installEventFilter(new ExposeWatcher(handle));
}

}  // namespace tonaro::ui
