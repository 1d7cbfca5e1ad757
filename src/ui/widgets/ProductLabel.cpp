#include "ui/widgets/ProductLabel.h"

#include <QPainter>

#include "ui/widgets/DesignScale.h"

namespace tonaro::ui {

ProductLabel::ProductLabel(QWidget* parent) : QWidget(parent) {}
QString ProductLabel::text() const { return QStringLiteral("Tonaro"); }
QSize ProductLabel::sizeHint() const { return QSize(Px(113), Px(37)); }
void ProductLabel::paintEvent(QPaintEvent*) { QPainter(this).drawText(rect(), text()); }
void ProductLabel::resizeEvent(QResizeEvent*) {}
void ProductLabel::changeEvent(QEvent* e) { QWidget::changeEvent(e); }
void ProductLabel::rebuild() {}

}  // namespace tonaro::ui
