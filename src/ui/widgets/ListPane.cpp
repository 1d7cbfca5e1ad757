#include "ui/widgets/ListPane.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

ListPane::ListPane(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)), header_(QStringLiteral("Lista")) {}
void ListPane::setHeaderText(const QString& text) { header_ = text; update(); }
void ListPane::setCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) return;
  collapsed_ = collapsed;
  resize(Px(collapsed ? kCollapsedWidth : kExpandedWidth), height());
  emit collapsedChanged(collapsed);
}
QRect ListPane::headerRect() const { return QRect(0, 0, width(), Px(19)); }
QRect ListPane::collapseButtonRect() const { return QRect(width() - Px(19), 0, Px(19), Px(19)); }
QSize ListPane::sizeHint() const { return QSize(Px(kExpandedWidth), Px(181)); }
void ListPane::paintEvent(QPaintEvent*) {}
void ListPane::resizeEvent(QResizeEvent*) { layoutList(); }
void ListPane::mousePressEvent(QMouseEvent*) {}
void ListPane::layoutList() { list_->setGeometry(rect().adjusted(1, Px(19), -1, -1)); }

}  // namespace tonaro::ui
