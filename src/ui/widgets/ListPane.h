#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

namespace tonaro::ui {

// The list pane (ListaPanel): a header in 0xDDDDDD with bold silver text and a collapse
// button, a 0xDDDDDD border, and the list box (ListBox) filling the rest: no frame,
// background 0xF4F4F4, teal plain text, one entry per row: 16 units, or as tall as the
// list's font needs when that is more. The header grows with its font in the same way.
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

  // The row shown in bold (the entry that plays), -1 for none. A row that
  // becomes marked is scrolled into view; marking the same row again (after
  // a refill) only makes it bold again.
  int markedRow() const { return markedRow_; }
  void setMarkedRow(int row);

  // The header's font for its present text: bold, at the pane's size unless
  // the text would not fit, then smaller (down to a floor) before it is
  // elided.
  QFont headerFont() const;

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
  void changeEvent(QEvent* event) override;

 private:
  void layoutList();

  QListWidget* list_;
  QString header_;
  bool collapsed_ = false;
  int markedRow_ = -1;
};

}  // namespace tonaro::ui
