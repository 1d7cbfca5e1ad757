#include "widgets/StatusBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "widgets/Bevel.h"
#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr int kTextMargin = 2;  // design units each side of a panel's text

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void StatusBar::setPanelText(int index, const QString& text) {
  if (index < 0 || index >= kPanelCount) return;
  // The timers write their panels four times a second, mostly the same text.
  if (texts_[index] == text) return;
  texts_[index] = text;
  // Measuring loads the fonts, which costs milliseconds at start-up; until the
  // bar has been measured once, leave it to the first paint.
  if (!measured_) {
    update(panelRect(index));
    return;
  }
  const QString before = shown_[index];
  elide(index);
  if (shown_[index] != before) update(panelRect(index));
}

QString StatusBar::panelText(int index) const {
  return index >= 0 && index < kPanelCount ? texts_[index] : QString();
}

QString StatusBar::shownText(int index) const {
  if (index < 0 || index >= kPanelCount) return QString();
  measure();
  return shown_[index];
}

void StatusBar::measure() const {
  if (measured_) return;
  measured_ = true;
  for (int i = 0; i < kPanelCount; ++i) elide(i);
}

QRect StatusBar::panelRect(int index) const {
  if (index < 0 || index >= kPanelCount) return QRect();
  int left = 0;
  for (int i = 0; i < index; ++i) left += Px(kPanelWidths[i]);
  return QRect(left, 0, Px(kPanelWidths[index]), height());
}

QSize StatusBar::sizeHint() const { return QSize(Px(514), Px(19)); }

void StatusBar::elide(int index) const {
  const int room = panelRect(index).width() - 2 * Px(kTextMargin);
  // Text from streams may hold line breaks or tabs; the panel shows one plain line.
  QString line = texts_[index];
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\t'), QLatin1Char(' '));
  shown_[index] = fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, room));
}

void StatusBar::setLinkPressed(bool pressed) {
  if (linkPressed_ == pressed) return;
  linkPressed_ = pressed;
  update(panelRect(kLinkPanel));
}

void StatusBar::paintEvent(QPaintEvent* event) {
  measure();
  QPainter painter(this);
  painter.fillRect(event->rect(), Rgb(kBackgroundRgb));
  // A line between the window and the bar.
  painter.fillRect(0, 0, width(), 1, Rgb(kAccentRgb));
  painter.setPen(palette().color(QPalette::WindowText));
  for (int i = 0; i < kPanelCount; ++i) {
    const QRect panel = panelRect(i);
    if (!event->rect().intersects(panel)) continue;
    QRect textArea = panel.adjusted(Px(kTextMargin), 1, -Px(kTextMargin), 0);
    if (i == kLinkPanel) {
      const QRect button = panel.adjusted(0, 2, -1, -1);
      painter.fillRect(button, Rgb(kAccentRgb));
      DrawBevel(painter, button, !linkPressed_);
      textArea = button.adjusted(Px(kTextMargin), 0, -Px(kTextMargin), 0);
      if (linkPressed_) textArea.translate(1, 1);
    } else {
      // Panels are divided by a thin line at their right edge.
      painter.fillRect(panel.right(), 3, 1, qMax(0, height() - 5), Rgb(kAccentRgb));
    }
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, shown_[i]);
  }
}

void StatusBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && measured_) {
    for (int i = 0; i < kPanelCount; ++i) elide(i);
    update();
  }
  QWidget::changeEvent(event);
}

void StatusBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();  // the window's context menu and the like
    return;
  }
  leftHeld_ = true;
  setLinkPressed(panelRect(kLinkPanel).contains(event->position().toPoint()));
}

void StatusBar::mouseMoveEvent(QMouseEvent* event) {
  if (!leftHeld_) {
    event->ignore();
    return;
  }
  setLinkPressed(panelRect(kLinkPanel).contains(event->position().toPoint()));
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !leftHeld_) {
    event->ignore();
    return;
  }
  leftHeld_ = false;
  setLinkPressed(false);
  // A click is a press and a release on the bar.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace tonaro::ui
