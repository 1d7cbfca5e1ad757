#pragma once

#include <QString>
#include <QWidget>
#include <array>

namespace tonaro::ui {

// The status bar (SB): five panels of 50, 50, 80, 80 and 50 design units from the left,
// each showing one line of plain text, centred and elided with "…" when too long. The last
// panel is drawn as a button that looks pressed while the left mouse button holds it.
// A left click anywhere on the bar emits clicked().
class StatusBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelCount = 5;
  static constexpr int kLinkPanel = 4;

  explicit StatusBar(QWidget* parent = nullptr);

  // Out-of-range indexes are ignored (and read as empty text).
  void setPanelText(int index, const QString& text);
  QString panelText(int index) const;

  // The text as it is drawn (elided to fit), and where panel `index` lies.
  QString shownText(int index) const;
  QRect panelRect(int index) const;

  bool isLinkPressed() const { return linkPressed_; }

  QSize sizeHint() const override;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static constexpr std::array<int, kPanelCount> kPanelWidths = {50, 50, 80, 80, 50};

  void elide(int index) const;
  void measure() const;
  void setLinkPressed(bool pressed);

  std::array<QString, kPanelCount> texts_;
  // Measured on demand: the first paint or the first ask, then on every change.
  mutable std::array<QString, kPanelCount> shown_;
  mutable bool measured_ = false;
  bool leftHeld_ = false;
  bool linkPressed_ = false;
};

}  // namespace tonaro::ui
