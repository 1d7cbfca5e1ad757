#pragma once

#include <QImage>
#include <QWidget>

namespace tonaro::ui {

// The seek bar (ImageTrackPos). draw() renders the bar into an image the size of the
// widget, W x H: background 0xF4F4F4, then the rectangle (0,0)-(F,H) with
// F = trunc(W * position / length), filled 0xDDDDDD inside a one-pixel 0xF4F4F4 outline,
// so grey covers columns 1..F-2 and rows 1..H-2 (none when F <= 2), clipped at W.
// A length of 0 draws an empty bar.
//
// The widget repaints only when the image actually changed, and then only the columns
// that changed.
class SeekBar : public QWidget {
  Q_OBJECT

 public:
  explicit SeekBar(QWidget* parent = nullptr);

  void draw(qint64 lengthMs, qint64 positionMs);
  const QImage& image() const { return image_; }

  // The F of the last draw(), before clipping.
  qint64 fillExtent() const { return extent_; }

  // F for a bar `width` pixels wide.
  static qint64 FillExtent(int width, qint64 lengthMs, qint64 positionMs);

  QSize sizeHint() const override;

 signals:
  // Any mouse button pressed on the bar: x within the bar, its width, and the button.
  void pressed(int x, int width, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Right edge (exclusive) of the grey fill in the current image, 1 when there is none.
  int greyEnd() const;
  void render();

  qint64 lengthMs_ = 0;
  qint64 positionMs_ = 0;
  qint64 extent_ = 0;
  int paintedGreyEnd_ = -1;
  QImage image_;
};

}  // namespace tonaro::ui
