#pragma once

#include <QPixmap>
#include <QWidget>

namespace tonaro::ui {

// The product name "Tonaro" in bold 20-pixel type with its mirror image beneath, fading
// out like a reflection. Painted once into a cached picture.
class ProductLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ProductLabel(QWidget* parent = nullptr);

  QString text() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();

  QPixmap picture_;
};

}  // namespace tonaro::ui
