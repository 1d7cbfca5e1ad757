#include "widgets/SpectrumDisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/Bevel.h"
#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr int kBevels = 2;  // raised outer + lowered inner, one pixel each
constexpr int kTopGrey = 0x73;
constexpr int kBrightGrey = 0xDD;

QRgb Grey(double level) {
  const int v = qBound(0, static_cast<int>(std::lround(level)), 255);
  return qRgb(v, v, v);
}

// The unlit colour of `row` (0 = top of the inner area) of a stack `height` rows high
// whose bright point is at `bright`: up from 0x737373 to 0xDDDDDD, then down towards
// black at the bottom edge.
QRgb GradientAt(int row, int bright, int height) {
  if (row <= bright) {
    const double t = bright == 0 ? 1.0 : double(row) / bright;
    return Grey(kTopGrey + (kBrightGrey - kTopGrey) * t);
  }
  const double t = double(row - bright) / (height - bright);
  return Grey(kBrightGrey * (1.0 - t));
}

}  // namespace

SpectrumDisplay::SpectrumDisplay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumDisplay::setZoneShares(int s1, int s2) {
  share1_ = s1;
  share2_ = s2;
  const int row = brightRow();
  if (row == brightRow_) return;
  brightRow_ = row;
  // Hidden or minimised, nothing shows: the columns are recoloured when next painted.
  if (!isVisible() || window()->isMinimized()) {
    columnsStale_ = true;
    update(columnsRect());
    return;
  }
  recolourColumns();
  // Marked, not painted: the level bars the same tick moved are painted with it
  // in one pass of the window, one flush to the window system.
  update(columnsRect());
}

QRect SpectrumDisplay::innerRect() const {
  return rect().adjusted(kBevels, kBevels, -kBevels, -kBevels);
}

int SpectrumDisplay::BrightRowFor(int innerHeight, int s1, int s2) {
  if (innerHeight <= 0) return 0;
  const double share = qBound(0.0, s1 + s2 / 2.0, 100.0);
  // The point lies share % of the height above the bottom edge; the row holding it,
  // but never below the bottom row.
  const double fromTop = innerHeight - share / 100.0 * innerHeight;
  return qBound(0, static_cast<int>(std::floor(fromTop)), innerHeight - 1);
}

int SpectrumDisplay::brightRow() const {
  return BrightRowFor(innerRect().height(), share1_, share2_);
}

int SpectrumDisplay::columnWidth() const {
  // Eight pixels at the design size; narrower when scaled down so all 24 still fit.
  return qMax(1, (innerRect().width() - (kColumns - 1)) / kColumns);
}

QRect SpectrumDisplay::columnsRect() const {
  const QRect inner = innerRect();
  const int span = kColumns * columnWidth() + (kColumns - 1);
  return QRect(inner.left() + qMax(0, (inner.width() - span) / 2), inner.top(), span,
               inner.height());
}

void SpectrumDisplay::rebuildFrame() {
  if (width() <= 0 || height() <= 0) {
    frame_ = QPixmap();
    return;
  }
  QImage image(size(), QImage::Format_RGB32);
  image.fill(Rgb(kBackgroundRgb));
  QPainter painter(&image);
  DrawBevel(painter, rect(), true);
  DrawBevel(painter, rect().adjusted(1, 1, -1, -1), false);
  painter.end();
  frame_ = QPixmap::fromImage(image);
}

void SpectrumDisplay::rebuildColumns() {
  const QRect columns = columnsRect();
  if (columns.isEmpty()) {
    columns_ = QImage();
    return;
  }
  columns_ = QImage(columns.size(), QImage::Format_RGB32);
  columns_.fill(Rgb(kBackgroundRgb));
  recolourColumns();
}

void SpectrumDisplay::recolourColumns() {
  columnsStale_ = false;
  if (columns_.isNull()) return;
  const int h = columns_.height();
  const int w = columnWidth();
  const int bright = BrightRowFor(h, share1_, share2_);
  const QRgb gap = Rgb(kBackgroundRgb).rgb();
  // Segments are stacked up from the bottom row with a row of gap between them; only the
  // segment pixels change colour, the gaps keep the background. Done on most meter ticks:
  // one fill of the whole line, then the 23 gaps put back.
  for (int row = h - 1; row >= 0; row -= 2) {
    QRgb* line = reinterpret_cast<QRgb*>(columns_.scanLine(row));
    std::fill(line, line + columns_.width(), GradientAt(row, bright, h));
    for (int column = 1; column < kColumns; ++column) line[column * (w + 1) - 1] = gap;
  }
}

QSize SpectrumDisplay::sizeHint() const { return QSize(Px(225), Px(57)); }

void SpectrumDisplay::paintEvent(QPaintEvent* event) {
  if (frame_.size() != size()) rebuildFrame();
  const QRect columns = columnsRect();
  if (columns_.size() != columns.size()) {
    rebuildColumns();
  } else if (columnsStale_) {
    recolourColumns();
  }
  QPainter painter(this);
  const QRegion outside = event->region().subtracted(columns);
  for (const QRect& r : outside) painter.drawPixmap(r, frame_, r);
  const QRect inside = event->rect().intersected(columns);
  if (!inside.isEmpty() && !columns_.isNull()) {
    painter.drawImage(inside, columns_, inside.translated(-columns.topLeft()));
  }
}

void SpectrumDisplay::resizeEvent(QResizeEvent* event) {
  brightRow_ = brightRow();
  rebuildFrame();
  rebuildColumns();
  QWidget::resizeEvent(event);
}

}  // namespace tonaro::ui
