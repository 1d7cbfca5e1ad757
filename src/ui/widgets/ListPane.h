#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

namespace tonaro::ui {

// The list pane (ListaPanel): a header in 0xDDDDDD with bold silver text and a collapse
// button, a 0xDDDDDD border, and the list box (ListBox) filling the rest: no frame,
// background 0xF4F4F4, teal plain text, one entry per 16-unit row.
//
// The collapse button narrows the pane to a 33-unit strip and widens it back to 245 units;
// only the pane's own width changes, the left edge stays.
class ListPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kExpandedWidth = 245;
  static constexpr int kCollapsedWidth = 33;

  explicit ListPane(QWidget* parent = nullptr);

  QListWidget* listBox() const { return list_; }

  QString headerText() const { return header_; }
  void setHeaderText(const QString& text);

  bool isCollapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);

  QRect headerRect() const;
  QRect collapseButtonRect() const;

  QSize sizeHint() const override;

 signals:
  void collapsedChanged(bool collapsed);
  // A double click with the left button anywhere on the list: on a row or
  // on the empty space below the rows.
  void listDoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutList();

  QListWidget* list_;
  QString header_;
  bool collapsed_ = false;
};

}  // namespace tonaro::ui
