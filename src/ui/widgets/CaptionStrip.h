#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

namespace tonaro::ui {

// The caption strip of a borderless window (CaptionPanel): a horizontal gradient from
// 0xDDDDDD to 0xF4F4F4 with the title in bold grey plain text, and at its right
// end a minimise button "_" and a close button "×", 15 design units wide each, or in their
// place a single restore button (a window glyph) for a window that stands in for another.
//
// A text that does not fit is drawn in its scrolling form, when there is one (a long
// title moves by a character at each step its owner takes, so all of it passes by), and
// elided at the right otherwise.
//
// A left-button press on the strip itself starts the window system's interactive move (or,
// where there is none, the strip moves the window with the mouse itself).
// Other buttons are left to the parent, so a right click reaches the window's context menu.
class CaptionStrip : public QWidget {
  Q_OBJECT

 public:
  enum class Buttons { MinimiseAndClose, Restore };

  explicit CaptionStrip(QWidget* parent = nullptr, Buttons buttons = Buttons::MinimiseAndClose);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The scrolling form of the text: the text rotated by its owner, one step at a time.
  // Drawn, as far as it fits, in place of a text that does not fit. Start: none.
  void setScrollText(const QString& text);
  QString scrollText() const { return scroll_; }
  // The text as drawn in the room left of the buttons: the whole text when it fits,
  // otherwise the part of the scrolling form that fits, or without one the text elided.
  QString shownText() const;
  // Whether the text is drawn in its scrolling form.
  bool scrolling() const;

  QRect minimiseButtonRect() const;
  QRect closeButtonRect() const;
  QRect restoreButtonRect() const;

  QSize sizeHint() const override;

 signals:
  void closeClicked();
  void minimiseClicked();
  void restoreClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Button { None, Minimise, Close, Restore };

  static void DrawSymbol(QPainter& painter, const QRect& button, Button which);
  Button buttonAt(const QPoint& pos) const;
  QRect buttonRect(Button button) const;
  QRect textRect() const;
  void setHot(Button hot);
  void elide() const;
  void remeasure();
  void rebuildBackground();

  Buttons buttons_;
  QString text_;
  QString scroll_;
  // Measured on demand: the first paint or the first ask, then on every change.
  mutable QString shown_;
  mutable bool measured_ = false;
  mutable bool fits_ = true;
  Button pressed_ = Button::None;
  Button hot_ = Button::None;
  bool dragging_ = false;  // moving the window by hand, where the system cannot
  QPoint dragOffset_;
  QPixmap background_;
};

}  // namespace tonaro::ui
