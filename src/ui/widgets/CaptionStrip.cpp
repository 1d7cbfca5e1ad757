#include "ui/widgets/CaptionStrip.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

CaptionStrip::CaptionStrip(QWidget* parent) : QWidget(parent) {}
void CaptionStrip::setText(const QString& text) { text_ = text; shown_ = text; update(); }
QRect CaptionStrip::minimiseButtonRect() const { return buttonRect(Button::Minimise); }
QRect CaptionStrip::closeButtonRect() const { return buttonRect(Button::Close); }
QSize CaptionStrip::sizeHint() const { return QSize(Px(250), Px(15)); }
CaptionStrip::Button CaptionStrip::buttonAt(const QPoint&) const { return Button::None; }
QRect CaptionStrip::buttonRect(Button button) const {
  const int w = Px(15);
  if (button == Button::Close) return QRect(width() - w, 0, w, height());
  if (button == Button::Minimise) return QRect(width() - 2 * w, 0, w, height());
  return QRect();
}
QRect CaptionStrip::textRect() const { return rect(); }
void CaptionStrip::setHot(Button hot) { hot_ = hot; }
void CaptionStrip::elide() {}
void CaptionStrip::rebuildBackground() {}
void CaptionStrip::paintEvent(QPaintEvent*) {}
void CaptionStrip::resizeEvent(QResizeEvent*) {}
void CaptionStrip::changeEvent(QEvent* e) { QWidget::changeEvent(e); }
void CaptionStrip::mousePressEvent(QMouseEvent* e) { e->ignore(); }
void CaptionStrip::mouseMoveEvent(QMouseEvent* e) { e->ignore(); }
void CaptionStrip::mouseReleaseEvent(QMouseEvent* e) { e->ignore(); }
void CaptionStrip::leaveEvent(QEvent*) {}

}  // namespace tonaro::ui
