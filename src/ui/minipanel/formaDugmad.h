#pragma once

// TfrmDugmad: the mini panel ("Mali panel"), a small borderless strip near the
// lower right corner of the screen that stands in for the main window. It holds
// no playback logic: its buttons run the main window's button handlers, and the
// main window's display and meter timers write its time label and level bars.

#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tonaro::ui {

class CaptionStrip;
class LevelBar;
class TFormPlayer;

// Where the panel goes on every entry: its top 100 pixels above the screen's
// bottom edge, its right edge 50 pixels left of the screen's right edge. The
// whole screen counts, not its work area.
QPoint MiniPanelCorner(const QRect& screen, int panelWidth);

class TfrmDugmad : public QWidget {
  Q_OBJECT

 public:
  // Created hidden. `formPlayer` must outlive the panel.
  explicit TfrmDugmad(TFormPlayer& formPlayer, QWidget* parent = nullptr);

  // Client area in design units.
  static constexpr int kWidth = 278;
  static constexpr int kHeight = 41;

  // Shows the panel and brings it to the front. Already visible, it copies the
  // main window's caption again, as a new showing would.
  void ShowInFront();

  // Handlers, one per event of the panel's design. The five buttons do what a
  // click on the named main-window button does.
  void AdvGlowButton6Click();  // btnPred
  void AdvGlowButton1Click();  // btnStart
  void AdvGlowButton2Click();  // btnPauza
  void AdvGlowButton3Click();  // btnStop
  void AdvGlowButton5Click();  // btnSled
  // Leaves the panel: the main window comes back where it was, the panel hides.
  void JvXPToolButton2Click();
  // Each showing, and each tick of the main window's display timer while shown:
  // the caption takes the main window's caption text and its scrolling form.
  void FormShow();

  // Components, named as in the panel's design.
  CaptionStrip* CaptionPanel = nullptr;
  QPushButton* AdvGlowButton6 = nullptr;
  QPushButton* AdvGlowButton1 = nullptr;
  QPushButton* AdvGlowButton2 = nullptr;
  QPushButton* AdvGlowButton3 = nullptr;
  QPushButton* AdvGlowButton5 = nullptr;
  LevelBar* L1 = nullptr;
  LevelBar* R1 = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateButtons();
  void PlaceComponents();
  void Connect(QPushButton* button, void (TfrmDugmad::*handler)());

  TFormPlayer& FFormPlayer;
};

}  // namespace tonaro::ui
