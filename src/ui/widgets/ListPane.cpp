#include "widgets/ListPane.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr int kHeaderHeight = 20;  // design units, the least
constexpr int kRowHeight = 16;     // the least
constexpr int kButtonSide = 16;
// The header's text may shrink to this share of the pane's font size before
// it is elided.
constexpr double kSmallestHeaderShare = 0.75;

// Capitals with accents above and letters that reach below the line: what a
// row must hold without clipping, beyond what the font says of itself.
const QString& TallestText() {
  static const QString text = QStringLiteral("ČŠŽĆĐÅÉgjpqy|");
  return text;
}

// Tall enough for the font's line, with room for the ink of accented
// capitals and descenders that some fonts draw beyond their own ascent and
// descent: the text is centred on its line, so the room goes to both sides.
int LineHeightFor(const QFont& font) {
  const QFontMetrics metrics(font);
  const QRect ink = metrics.boundingRect(TallestText());  // from the baseline
  const int above = qMax(0, -ink.top() - metrics.ascent());
  const int below = qMax(0, ink.bottom() + 1 - metrics.descent());
  return metrics.height() + 2 * qMax(above, below) + 2;
}

// Every entry one row of the same height.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(Px(kRowHeight), LineHeightFor(option.font)));
    return size;
  }
};

int HeaderHeightFor(const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  return qMax(Px(kHeaderHeight), LineHeightFor(bold));
}

}  // namespace

ListPane::ListPane(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)), header_(QStringLiteral("Lista")) {
  list_->setObjectName(QStringLiteral("ListBox"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new RowDelegate(list_));
  list_->setTextElideMode(Qt::ElideRight);
  QPalette colours = list_->palette();
  colours.setColor(QPalette::Base, Rgb(kBackgroundRgb));
  colours.setColor(QPalette::Window, Rgb(kBackgroundRgb));
  colours.setColor(QPalette::Text, Rgb(kTealRgb));
  list_->setPalette(colours);
  list_->viewport()->installEventFilter(this);
  layoutList();
}

void ListPane::setHeaderText(const QString& text) {
  if (text == header_) return;
  header_ = text;
  update(headerRect());
}

void ListPane::setCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) return;
  collapsed_ = collapsed;
  // The left edge stays; only the pane's own width changes.
  resize(Px(collapsed ? kCollapsedWidth : kExpandedWidth), height());
  list_->setVisible(!collapsed);
  update();
  emit collapsedChanged(collapsed);
}

void ListPane::setMarkedRow(int row) {
  const bool moved = row != markedRow_;
  if (QListWidgetItem* old = list_->item(markedRow_)) old->setData(Qt::FontRole, QVariant());
  markedRow_ = row;
  QListWidgetItem* item = list_->item(row);
  if (item == nullptr) return;
  QFont bold = list_->font();
  bold.setBold(true);
  item->setFont(bold);
  if (moved) list_->scrollToItem(item);
}

QFont ListPane::headerFont() const {
  QFont bold = font();
  bold.setBold(true);
  const int available = qMax(0, collapseButtonRect().left() - Px(6));
  const qreal size = bold.pointSizeF() > 0 ? bold.pointSizeF() : bold.pixelSize();
  const auto setSize = [&bold](qreal value) {
    if (bold.pointSizeF() > 0) {
      bold.setPointSizeF(value);
    } else {
      bold.setPixelSize(qMax(1, qRound(value)));
    }
  };
  // Shrink in small steps while the text is too wide, down to the floor.
  for (qreal next = size; next >= size * kSmallestHeaderShare; next -= size / 20) {
    setSize(next);
    if (QFontMetrics(bold).horizontalAdvance(header_) <= available) return bold;
  }
  return bold;
}

QRect ListPane::headerRect() const { return QRect(0, 0, width(), HeaderHeightFor(font())); }

QRect ListPane::collapseButtonRect() const {
  const int side = Px(kButtonSide);
  const QRect header = headerRect();
  const int inset = (header.height() - side) / 2;
  // At the header's right end; in the collapsed strip, centred.
  const int left = collapsed_ ? (width() - side) / 2 : width() - side - inset;
  return QRect(left, inset, side, side);
}

QSize ListPane::sizeHint() const { return QSize(Px(kExpandedWidth), Px(181)); }

void ListPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor accent = Rgb(kAccentRgb);
  const QRect header = headerRect();
  if (collapsed_) {
    painter.fillRect(rect(), accent);  // the whole strip is header
  } else {
    painter.fillRect(rect(), Rgb(kBackgroundRgb));
    painter.fillRect(header, accent);
    // The border around the list.
    painter.setPen(accent);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFont bold = headerFont();
    painter.setFont(bold);
    painter.setPen(Rgb(kSilverRgb));
    const QRect textArea(Px(4), 0, qMax(0, collapseButtonRect().left() - Px(6)), header.height());
    // The caption is often a list file's full path: keep both ends, the name above all.
    const QString shown = QFontMetrics(bold).elidedText(header_, Qt::ElideMiddle, textArea.width());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }

  // The collapse button: a chevron pointing where the pane will go.
  const QRectF button = collapseButtonRect();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Rgb(kDarkGreyRgb), qMax(1.0, button.width() / 8.0)));
  const QPointF c = button.center();
  const qreal d = button.width() / 5.0;
  const qreal dir = collapsed_ ? 1.0 : -1.0;  // open: points left (narrow); shut: right
  for (qreal shift : {-d * 0.8, d * 0.8}) {
    QPainterPath chevron;
    chevron.moveTo(c.x() + shift - dir * d / 2, c.y() - d);
    chevron.lineTo(c.x() + shift + dir * d / 2, c.y());
    chevron.lineTo(c.x() + shift - dir * d / 2, c.y() + d);
    painter.drawPath(chevron);
  }
}

void ListPane::resizeEvent(QResizeEvent* event) {
  layoutList();
  QWidget::resizeEvent(event);
}

void ListPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      collapseButtonRect().contains(event->position().toPoint())) {
    setCollapsed(!collapsed_);
    return;
  }
  event->ignore();
}

bool ListPane::eventFilter(QObject* watched, QEvent* event) {
  // The list's own handling goes on: the press before it has already
  // selected the row under the mouse.
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit listDoubleClicked();
  }
  return QWidget::eventFilter(watched, event);
}

void ListPane::changeEvent(QEvent* event) {
  // A new font changes the header's height, and the list's rows with it.
  if (event->type() == QEvent::FontChange) {
    layoutList();
    list_->doItemsLayout();
    update();
  }
  QWidget::changeEvent(event);
}

void ListPane::layoutList() {
  list_->setGeometry(rect().adjusted(1, headerRect().height(), -1, -1));
}

}  // namespace tonaro::ui
