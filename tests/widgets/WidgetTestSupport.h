#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QWidget>
#include <memory>

namespace tonaro::ui::test {

// Counts the paint events a widget receives and collects the region they covered.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* target);
  int count() const { return count_; }
  QRegion region() const { return region_; }
  void reset();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* target_;
  int count_ = 0;
  QRegion region_;
};

// A shown top-level window holding one widget at `geometry`; events are flushed so the
// first paint is over when it returns.
class Host {
 public:
  explicit Host(QWidget* child, const QRect& geometry);
  ~Host();
  QWidget* window() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
};

// Delivers the pending events, including the deferred repaints.
void Flush();

// The 24-bit colour of a pixel.
inline QRgb RgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// 0..255 brightness of a grey pixel.
inline int GreyAt(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// The widget as painted now, in its own pixel size (a fresh full paint).
QImage Grab(QWidget* widget);

// What the window's backing store holds at the widget's place: the result of all the
// (partial) repaints so far.
QImage OnScreen(QWidget* widget);

}  // namespace tonaro::ui::test
