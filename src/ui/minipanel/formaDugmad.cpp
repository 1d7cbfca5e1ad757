#include "minipanel/formaDugmad.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "mainwindow/main.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/CaptionStrip.h"
#include "widgets/Colours.h"
#include "widgets/DesignScale.h"
#include "widgets/LevelBar.h"

namespace tonaro::ui {
namespace {

constexpr int kCornerRight = 50;    // pixels between the panel and the screen's right edge
constexpr int kCornerBottom = 100;  // pixels from the panel's top to the screen's bottom edge
constexpr int kTimePixels = 11;     // design units

}  // namespace

QPoint MiniPanelCorner(const QRect& screen, int panelWidth) {
  return QPoint(screen.x() + screen.width() - panelWidth - kCornerRight,
                screen.y() + screen.height() - kCornerBottom);
}

TfrmDugmad::TfrmDugmad(TFormPlayer& formPlayer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FFormPlayer(formPlayer) {
  setObjectName(QStringLiteral("frmDugmad"));
  setWindowTitle(QStringLiteral("Tonaro"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Rgb(kBackgroundRgb));
  setPalette(pal);
  setFixedSize(Px(kWidth), Px(kHeight));

  CaptionPanel = new CaptionStrip(this, CaptionStrip::Buttons::Restore);
  CaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
  CaptionPanel->setText(QStringLiteral("Tonaro"));
  connect(CaptionPanel, &CaptionStrip::restoreClicked, this,
          [this] { FFormPlayer.RunCommand([this] { JvXPToolButton2Click(); }); });

  CreateButtons();

  L1 = new LevelBar(this);
  L1->setObjectName(QStringLiteral("L1"));
  L1->setFramed(true);
  R1 = new LevelBar(this);
  R1->setObjectName(QStringLiteral("R1"));
  R1->setFramed(true);

  Label1 = new QLabel(QStringLiteral("00:00"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  // Sized in design units like the rest of the panel, so "mm:ss" fits its 37 units.
  QFont bold = Label1->font();
  bold.setBold(true);
  bold.setPixelSize(qMax(1, Px(kTimePixels)));
  Label1->setFont(bold);

  PlaceComponents();
}

void TfrmDugmad::CreateButtons() {
  struct ButtonDesign {
    QPushButton** button;
    const char* name;
    Glyph glyph;
    void (TfrmDugmad::*handler)();
  };
  // In tab order: play, pause, stop, next, previous.
  const ButtonDesign buttons[] = {
      {&AdvGlowButton1, "AdvGlowButton1", Glyph::Play, &TfrmDugmad::AdvGlowButton1Click},
      {&AdvGlowButton2, "AdvGlowButton2", Glyph::Pause, &TfrmDugmad::AdvGlowButton2Click},
      {&AdvGlowButton3, "AdvGlowButton3", Glyph::Stop, &TfrmDugmad::AdvGlowButton3Click},
      {&AdvGlowButton5, "AdvGlowButton5", Glyph::Next, &TfrmDugmad::AdvGlowButton5Click},
      {&AdvGlowButton6, "AdvGlowButton6", Glyph::Previous, &TfrmDugmad::AdvGlowButton6Click},
  };
  QWidget* previous = nullptr;
  for (const ButtonDesign& design : buttons) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(design.name));
    button->setIcon(MakeGlyph(design.glyph));
    button->setIconSize(QSize(Px(16), Px(16)));
    Connect(button, design.handler);
    if (previous != nullptr) setTabOrder(previous, button);
    previous = button;
    *design.button = button;
  }
}

void TfrmDugmad::Connect(QPushButton* button, void (TfrmDugmad::*handler)()) {
  connect(button, &QPushButton::clicked, this,
          [this, handler] { FFormPlayer.RunCommand([this, handler] { (this->*handler)(); }); });
}

void TfrmDugmad::PlaceComponents() {
  CaptionPanel->setGeometry(0, 0, width(), Px(15));
  // Left to right as on the main window: previous, play, pause, stop, next.
  AdvGlowButton6->setGeometry(PxRect(4, 16, 28, 24));
  AdvGlowButton1->setGeometry(PxRect(36, 16, 28, 24));
  AdvGlowButton2->setGeometry(PxRect(68, 16, 28, 24));
  AdvGlowButton3->setGeometry(PxRect(100, 16, 28, 24));
  AdvGlowButton5->setGeometry(PxRect(132, 16, 28, 24));
  L1->setGeometry(PxRect(164, 20, 65, 7));
  R1->setGeometry(PxRect(164, 28, 65, 7));
  Label1->setGeometry(PxRect(236, 19, 37, 16));
}

void TfrmDugmad::AdvGlowButton6Click() { FFormPlayer.btnPredClick(); }

void TfrmDugmad::AdvGlowButton1Click() { FFormPlayer.btnStartClick(); }

void TfrmDugmad::AdvGlowButton2Click() { FFormPlayer.btnPauzaClick(); }

void TfrmDugmad::AdvGlowButton3Click() { FFormPlayer.btnStopClick(); }

void TfrmDugmad::AdvGlowButton5Click() { FFormPlayer.btnSledClick(); }

void TfrmDugmad::ShowInFront() {
  const bool wasVisible = isVisible();
  show();
  if (wasVisible) FormShow();
  raise();
  activateWindow();
}

void TfrmDugmad::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Coming back from being minimised is not a new showing.
  if (!event->spontaneous()) FormShow();
}

void TfrmDugmad::FormShow() {
  CaptionPanel->setText(FFormPlayer.CaptionPanel->text());
  CaptionPanel->setScrollText(FFormPlayer.CaptionPanel->scrollText());
}

void TfrmDugmad::JvXPToolButton2Click() {
  FFormPlayer.show();
  FFormPlayer.raise();
  FFormPlayer.activateWindow();
  hide();
}

void TfrmDugmad::closeEvent(QCloseEvent* event) {
  // Closed by the window system (Alt+F4, the taskbar, a session manager): leave
  // the panel as its restore button does. Only hiding it would leave the
  // program playing with no window to reach it.
  if (isVisible()) FFormPlayer.RunCommand([this] { JvXPToolButton2Click(); });
  event->accept();
}

}  // namespace tonaro::ui
