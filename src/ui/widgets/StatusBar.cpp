#include "ui/widgets/StatusBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::setPanelText(int index, const QString& text) {
  if (index < 0 || index >= kPanelCount) return;
  texts_[index] = text;
  shown_[index] = text;
  update();
}
QString StatusBar::panelText(int index) const {
  return index >= 0 && index < kPanelCount ? texts_[index] : QString();
}
QString StatusBar::shownText(int index) const {
  return index >= 0 && index < kPanelCount ? shown_[index] : QString();
}
QRect StatusBar::panelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index; ++i) left += Px(kPanelWidths[i]);
  return QRect(left, 0, Px(kPanelWidths[index]), height());
}
QSize StatusBar::sizeHint() const { return QSize(Px(514), Px(19)); }
void StatusBar::elide(int) {}
void StatusBar::setLinkPressed(bool pressed) { linkPressed_ = pressed; }
void StatusBar::paintEvent(QPaintEvent*) {}
void StatusBar::resizeEvent(QResizeEvent*) {}
void StatusBar::changeEvent(QEvent* e) { QWidget::changeEvent(e); }
void StatusBar::mousePressEvent(QMouseEvent*) {}
void StatusBar::mouseMoveEvent(QMouseEvent*) {}
void StatusBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}

}  // namespace tonaro::ui
