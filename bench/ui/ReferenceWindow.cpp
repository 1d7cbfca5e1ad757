// The smallest Qt 6 Widgets program that shows a window, as the reference for
// memory and start-up time. With TONARO_EXPOSE_MARK set it prints
// "exposed <microseconds since the epoch>" when its window is first exposed,
// exactly as the player does.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class ExposeWatcher : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      std::printf("exposed %lld\n",
                  static_cast<long long>(
                      std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
      std::fflush(stdout);
      watched->removeEventFilter(this);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(250, 223);
  window.show();
  ExposeWatcher watcher;
  if (std::getenv("TONARO_EXPOSE_MARK") != nullptr && window.windowHandle() != nullptr) {
    window.windowHandle()->installEventFilter(&watcher);
  }
  return app.exec();
}
