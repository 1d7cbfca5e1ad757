/*
 * Draws the bold product name with a fading mirror image beneath it into one cached pixmap. A
 * resize or a font change only drops that pixmap; paintEvent rebuilds it when it is missing or its
 * device pixel ratio differs from the widget's. The rebuild draws the name, flips a copy, fades it
 * and stacks the two.
 */
#include "widgets/ProductLabel.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {
namespace {

constexpr int kTypePixels = 20;
constexpr double kReflectionOpacity = 0.45;

}  // namespace

ProductLabel::ProductLabel(QWidget* parent) : QWidget(parent) {}

QString ProductLabel::text() const { return QStringLiteral("Tonaro"); }

QSize ProductLabel::sizeHint() const { return QSize(Px(113), Px(37)); }

void ProductLabel::rebuild() {
  picture_ = QPixmap();
  // With an empty size picture_ stays null, so nothing is drawn and the next paint tries again.
  if (width() <= 0 || height() <= 0) return;
  const qreal dpr = devicePixelRatioF();

  QFont font = this->font();
  font.setBold(true);
  font.setPixelSize(qMax(1, Px(kTypePixels)));
  const QFontMetrics metrics(font);
  // The text stands on a baseline that leaves the lower part of the widget for its mirror.
  const int baseline = qMin(height(), metrics.ascent() + Px(1));
  // The name's image ends at its baseline, so the mirror drawn from the baseline down starts right
  // where the letters stand.
  const int textHeight = baseline;

  QImage textImage(QSize(width(), textHeight) * dpr, QImage::Format_ARGB32_Premultiplied);
  textImage.setDevicePixelRatio(dpr);
  textImage.fill(Qt::transparent);
  {
    QPainter painter(&textImage);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Rgb(kDarkGreyRgb));
    painter.drawText(QPoint(Px(2), baseline - Px(1)), text());
  }

  // The mirror image, fading out downwards.
  QImage mirror = textImage.mirrored(false, true);
  mirror.setDevicePixelRatio(dpr);
  {
    QPainter painter(&mirror);
    // DestinationIn keeps the mirror's pixels but scales their alpha by the gradient's, from 45%
    // just under the baseline to nothing at 60% of the text height.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, 0, textHeight);
    fade.setColorAt(0.0, QColor(0, 0, 0, int(255 * kReflectionOpacity)));
    fade.setColorAt(0.6, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, width(), textHeight), fade);
  }

  QPixmap picture(size() * dpr);
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.drawImage(QPoint(0, 0), textImage);
  painter.drawImage(QPoint(0, baseline), mirror);
  painter.end();
  picture_ = picture;
}

void ProductLabel::paintEvent(QPaintEvent*) {
  // A new device pixel ratio, as on another screen, also forces a rebuild at the new resolution.
  if (picture_.isNull() || picture_.devicePixelRatio() != devicePixelRatioF()) rebuild();
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void ProductLabel::resizeEvent(QResizeEvent* event) {
  picture_ = QPixmap();
  QWidget::resizeEvent(event);
}

void ProductLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) picture_ = QPixmap();
  QWidget::changeEvent(event);
}

}  // namespace tonaro::ui
