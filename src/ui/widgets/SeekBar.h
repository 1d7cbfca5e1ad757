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
//
// Dragged with the left button held, the bar shows the fill up to the mouse (the target)
// instead of the position, and reports where it was let go; a press without a move
// reports nothing more. The seek waits for the release: every seek empties the output
// and restarts the decoder (for a stream, the connection), so seeking while moving
// would stutter, and a drag is a choice of place, made when it is let go.
class SeekBar : public QWidget {
  Q_OBJECT

 public:
  explicit SeekBar(QWidget* parent = nullptr);

  void draw(qint64 lengthMs, qint64 positionMs);
  const QImage& image() const { return image_; }

  bool isDragging() const { return dragX_ >= 0; }

  // The F of the last draw(), before clipping (while dragged: the target's column).
  qint64 fillExtent() const { return extent_; }

  // F for a bar `width` pixels wide.
  static qint64 FillExtent(int width, qint64 lengthMs, qint64 positionMs);

  QSize sizeHint() const override;

 signals:
  // Any mouse button pressed on the bar: x within the bar, its width, and the button.
  void pressed(int x, int width, Qt::MouseButton button);
  // The left button let go after a drag: x within the bar (clamped to 0..width), its width.
  void dragReleased(int x, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Right edge (exclusive) of the grey fill in the current image, 1 when there is none.
  int greyEnd() const;
  void render();

  int ClampedX(const QMouseEvent& event) const;

  // The target shown while the bar is dragged; -1 when it is not.
  int dragX_ = -1;
  bool dragMoved_ = false;
  qint64 lengthMs_ = 0;
  qint64 positionMs_ = 0;
  qint64 extent_ = 0;
  int paintedGreyEnd_ = -1;
  QImage image_;
};

}  // namespace tonaro::ui
