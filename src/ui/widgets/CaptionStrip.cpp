#include "widgets/CaptionStrip.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr int kButtonWidth = 15;  // design units
constexpr int kTextIndent = 4;
constexpr int kTextPixels = 11;  // fits the 15-unit strip
constexpr QRgb kHotRgb = 0xCCCCCC;
constexpr QRgb kPressedRgb = 0xB4B4B4;

// Titles come from files and streams: one plain line, whatever they hold.
// Line breaks and other controls become blanks; the bidirectional embeddings,
// overrides and isolates go, so that a title cannot turn the rest of the
// caption around.
QString OneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
    const QChar::Category category = c.category();
    const bool breaks = category == QChar::Other_Control || category == QChar::Separator_Line ||
                        category == QChar::Separator_Paragraph;
    line += breaks ? QChar(u' ') : c;
  }
  return line;
}

}  // namespace

CaptionStrip::CaptionStrip(QWidget* parent, Buttons buttons) : QWidget(parent), buttons_(buttons) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // the buttons light up under the mouse
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(qMax(1, Px(kTextPixels)));
  setFont(bold);
}

void CaptionStrip::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  remeasure();
}

void CaptionStrip::setScrollText(const QString& text) {
  if (text == scroll_) return;
  scroll_ = text;
  // A text that fits is drawn whole; its scrolling form changes nothing then.
  if (measured_ && fits_) return;
  remeasure();
}

void CaptionStrip::remeasure() {
  // Measuring loads the fonts, which costs milliseconds at start-up; until the
  // strip has been measured once, leave it to the first paint. A hidden strip
  // (its window stands aside for the mini panel) is measured when next drawn.
  if (!measured_ || !isVisible()) {
    measured_ = false;
    update(textRect());
    return;
  }
  const QString before = shown_;
  elide();
  if (shown_ != before) update(textRect());
}

bool CaptionStrip::scrolling() const {
  if (!measured_) elide();
  return !fits_ && !scroll_.isEmpty();
}

QRect CaptionStrip::minimiseButtonRect() const { return buttonRect(Button::Minimise); }

QRect CaptionStrip::closeButtonRect() const { return buttonRect(Button::Close); }

QRect CaptionStrip::restoreButtonRect() const { return buttonRect(Button::Restore); }

QSize CaptionStrip::sizeHint() const { return QSize(Px(250), Px(15)); }

CaptionStrip::Button CaptionStrip::buttonAt(const QPoint& pos) const {
  if (closeButtonRect().contains(pos)) return Button::Close;
  if (minimiseButtonRect().contains(pos)) return Button::Minimise;
  if (restoreButtonRect().contains(pos)) return Button::Restore;
  return Button::None;
}

QRect CaptionStrip::buttonRect(Button button) const {
  const int w = Px(kButtonWidth);
  const bool restore = buttons_ == Buttons::Restore;
  switch (button) {
    case Button::Close:
      if (!restore) return QRect(width() - w, 0, w, height());
      break;
    case Button::Minimise:
      if (!restore) return QRect(width() - 2 * w, 0, w, height());
      break;
    case Button::Restore:
      if (restore) return QRect(width() - w, 0, w, height());
      break;
    case Button::None:
      break;
  }
  return QRect();
}

QRect CaptionStrip::textRect() const {
  const int left = Px(kTextIndent);
  const QRect firstButton =
      buttons_ == Buttons::Restore ? restoreButtonRect() : minimiseButtonRect();
  return QRect(left, 0, qMax(0, firstButton.left() - left), height());
}

void CaptionStrip::setHot(Button hot) {
  if (hot == hot_) return;
  const QRect before = buttonRect(hot_);
  hot_ = hot;
  update(before);
  update(buttonRect(hot_));
}

QString CaptionStrip::shownText() const {
  if (!measured_) elide();
  return shown_;
}

void CaptionStrip::elide() const {
  measured_ = true;
  const QFontMetrics metrics = fontMetrics();
  const int room = textRect().width();
  const QString line = OneLine(text_);
  fits_ = metrics.horizontalAdvance(line) <= room;
  if (fits_ || scroll_.isEmpty()) {
    shown_ = metrics.elidedText(line, Qt::ElideRight, room);
    return;
  }
  // The longest start of the scrolling form that fits; the next step shows the
  // next character.
  const QString scroll = OneLine(scroll_);
  qsizetype low = 0;
  // No character is narrower than a pixel worth drawing: a station's endless title
  // is never measured whole.
  qsizetype high = qMin<qsizetype>(scroll.size(), room);
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(scroll.left(middle)) <= room) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  if (low > 0 && scroll.at(low - 1).isHighSurrogate()) --low;
  shown_ = scroll.left(low);
}

void CaptionStrip::rebuildBackground() {
  background_ = QPixmap();
  if (width() <= 0 || height() <= 0) return;
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width(), 0);
  gradient.setColorAt(0.0, Rgb(kAccentRgb));
  gradient.setColorAt(1.0, Rgb(kBackgroundRgb));
  painter.fillRect(image.rect(), gradient);
  painter.end();
  background_ = QPixmap::fromImage(image);
}

void CaptionStrip::paintEvent(QPaintEvent* event) {
  if (background_.size() != size()) rebuildBackground();
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.drawPixmap(dirty, background_, dirty);

  const QColor grey = Rgb(kDarkGreyRgb);
  painter.setPen(grey);
  if (dirty.intersects(textRect())) {
    if (!measured_) elide();
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
  }
  const Button buttons[] = {Button::Minimise, Button::Close, Button::Restore};
  for (Button button : buttons) {
    const QRect r = buttonRect(button);
    if (r.isEmpty() || !dirty.intersects(r)) continue;
    if (button == pressed_ && button == hot_) {
      painter.fillRect(r, Rgb(kPressedRgb));
    } else if (button == hot_) {
      painter.fillRect(r, Rgb(kHotRgb));
    }
    DrawSymbol(painter, r, button);
  }
}

void CaptionStrip::DrawSymbol(QPainter& painter, const QRect& button, Button which) {
  // Drawn rather than typed, so "_" and "×" fit a strip of any height.
  const qreal side = qMax<qreal>(3.0, qMin(button.width(), button.height()) * 0.45);
  const QRectF box(button.center().x() + 0.5 - side / 2, button.center().y() + 0.5 - side / 2, side,
                   side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Rgb(kDarkGreyRgb), qMax<qreal>(1.0, side / 5), Qt::SolidLine, Qt::FlatCap));
  if (which == Button::Close) {
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
  } else if (which == Button::Restore) {
    // A window: its outline with a heavier title bar.
    const qreal pen = painter.pen().widthF();
    painter.setPen(
        QPen(Rgb(kDarkGreyRgb), qMax<qreal>(1.0, pen / 2), Qt::SolidLine, Qt::SquareCap));
    painter.drawRect(box);
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), qMax<qreal>(1.0, pen)),
                     Rgb(kDarkGreyRgb));
  } else {
    painter.drawLine(QPointF(box.left(), box.bottom()), box.bottomRight());
  }
  painter.restore();
}

void CaptionStrip::resizeEvent(QResizeEvent* event) {
  rebuildBackground();
  if (measured_) elide();
  QWidget::resizeEvent(event);
}

void CaptionStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    if (measured_) elide();
    update();
  }
  QWidget::changeEvent(event);
}

void CaptionStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();  // e.g. the right button: the window's context menu
    return;
  }
  const Button button = buttonAt(event->position().toPoint());
  if (button != Button::None) {
    pressed_ = button;
    setHot(button);
    update(buttonRect(button));
    return;
  }
  // Let the window system move the window; it tracks the mouse until the release.
  QWindow* handle = window()->windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return;
  // No system move here (no window manager, say): follow the mouse ourselves.
  dragging_ = true;
  dragOffset_ = event->globalPosition().toPoint() - window()->pos();
}

void CaptionStrip::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) {
    window()->move(event->globalPosition().toPoint() - dragOffset_);
    return;
  }
  setHot(buttonAt(event->position().toPoint()));
  if (pressed_ == Button::None) event->ignore();
}

void CaptionStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && dragging_) {
    dragging_ = false;
    return;
  }
  if (event->button() != Qt::LeftButton || pressed_ == Button::None) {
    event->ignore();
    return;
  }
  const Button pressed = pressed_;
  pressed_ = Button::None;
  update(buttonRect(pressed));
  // A button acts when released over itself, like any push button.
  if (buttonAt(event->position().toPoint()) != pressed) return;
  switch (pressed) {
    case Button::Close:
      emit closeClicked();
      break;
    case Button::Minimise:
      emit minimiseClicked();
      break;
    case Button::Restore:
      emit restoreClicked();
      break;
    case Button::None:
      break;
  }
}

void CaptionStrip::leaveEvent(QEvent* event) {
  setHot(Button::None);
  QWidget::leaveEvent(event);
}

}  // namespace tonaro::ui
