#include "registration/formaOpcije.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>

#include "mainwindow/main.h"
#include "platform/DesktopRegistration.h"
#include "widgets/CaptionStrip.h"
#include "widgets/Colours.h"
#include "widgets/DesignScale.h"

namespace tonaro::ui {

namespace {

constexpr int kCaptionHeight = 15;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 17;
constexpr int kTextPixels = 13;  // the design's 8-point text at 120 dpi

}  // namespace

void RegisterFileType(const QString& Ext, const QString& ExePath) {
  platform::RegisterWithDesktop(Ext.toStdString(), ExePath.toStdString());
}

TfrmOpcije::TfrmOpcije(TFormPlayer& FormPlayer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      FFormPlayer(FormPlayer),
      FRegistrar(&RegisterFileType) {
  setObjectName(QStringLiteral("frmOpcije"));
  setWindowTitle(QStringLiteral("Tonaro"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Rgb(kBackgroundRgb));
  setPalette(pal);
  setFixedSize(Px(kWidth), Px(kHeight));
  // Text in proportion to the design, so that captions fit the scaled boxes.
  QFont designFont = font();
  designFont.setPixelSize(qMax(1, Px(kTextPixels)));
  setFont(designFont);
  CreateComponents();

  // The main window's menu item shows the window it knows.
  FormPlayer.setRegistrationWindow(this);
}

void TfrmOpcije::CreateComponents() {
  CaptionPanel = new CaptionStrip(this);
  CaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
  CaptionPanel->setText(QStringLiteral("Registruj Tonaro za"));
  CaptionPanel->setGeometry(0, 0, width(), Px(kCaptionHeight));
  // The strip's minimise glyph has no action bound in this window.
  connect(CaptionPanel, &CaptionStrip::closeClicked, this,
          [this] { FFormPlayer.RunCommand([this] { ButtonCloseClick(); }); });

  ShellGroup = new QGroupBox(QStringLiteral("Tipovi datoteka (Audio)"), this);
  ShellGroup->setObjectName(QStringLiteral("ShellGroup"));
  ShellGroup->setGeometry(PxRect(4, 20, 173, 285));
  // The caption sits on the frame's top line, so the frame encloses the
  // first row of boxes as the design places them.
  ShellGroup->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid #BDBDBD; border-radius: 2px; margin-top: 0.6em; }"
      "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
  CreateTypeBoxes();

  Bevel2 = new QFrame(ShellGroup);
  Bevel2->setObjectName(QStringLiteral("Bevel2"));
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Bevel2->setGeometry(Px(89), Px(148), Px(50), 2);

  btnRegExt = new QPushButton(QStringLiteral("Registruj"), this);
  btnRegExt->setObjectName(QStringLiteral("btnRegExt"));
  btnRegExt->setGeometry(PxRect(16, 312, 73, 20));
  connect(btnRegExt, &QPushButton::clicked, this,
          [this] { FFormPlayer.RunCommand([this] { btnRegExtClick(); }); });

  ButtonClose = new QPushButton(QStringLiteral("Zatvori"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(PxRect(98, 312, 65, 20));
  connect(ButtonClose, &QPushButton::clicked, this,
          [this] { FFormPlayer.RunCommand([this] { ButtonCloseClick(); }); });
}

void TfrmOpcije::CreateTypeBoxes() {
  struct BoxDesign {
    QCheckBox* TfrmOpcije::*box;
    const char* name;
    const char* caption;
    int left;
    int top;
    bool enabled;
  };
  // In tab order. Only mp3 and wav are registered; pls can be marked but
  // nothing is bound to it.
  const BoxDesign boxes[] = {
      {&TfrmOpcije::CheckBox1, "CheckBox1", "mp1", 20, 20, false},
      {&TfrmOpcije::CheckBox2, "CheckBox2", "mp2", 20, 49, false},
      {&TfrmOpcije::CheckBox3, "CheckBox3", "mp3", 20, 79, true},
      {&TfrmOpcije::CheckBox4, "CheckBox4", "wav", 20, 108, true},
      {&TfrmOpcije::CheckBox5, "CheckBox5", "ogg", 89, 20, false},
      {&TfrmOpcije::CheckBox6, "CheckBox6", "mod", 89, 49, false},
      {&TfrmOpcije::CheckBox7, "CheckBox7", "s3m", 89, 79, false},
      {&TfrmOpcije::CheckBox8, "CheckBox8", "it", 89, 108, false},
      {&TfrmOpcije::CheckBox9, "CheckBox9", "umx", 20, 138, false},
      {&TfrmOpcije::CheckBox10, "CheckBox10", "mo3", 20, 167, false},
      {&TfrmOpcije::CheckBox11, "CheckBox11", "mtm", 20, 197, false},
      {&TfrmOpcije::CheckBox12, "CheckBox12", "xm", 20, 226, false},
      {&TfrmOpcije::CheckBox13, "CheckBox13", "pls", 89, 167, true},
      {&TfrmOpcije::CheckBox14, "CheckBox14", "m3u", 89, 197, false},
  };
  QWidget* previous = nullptr;
  for (const BoxDesign& design : boxes) {
    auto* box = new QCheckBox(QString::fromLatin1(design.caption), ShellGroup);
    box->setObjectName(QString::fromLatin1(design.name));
    box->setGeometry(PxRect(design.left, design.top, kBoxWidth, kBoxHeight));
    box->setFont(font());  // a style sheet on the group stops the window's font at it
    box->setEnabled(design.enabled);
    if (previous != nullptr) setTabOrder(previous, box);
    previous = box;
    this->*design.box = box;
  }
}

QString TfrmOpcije::ExecutablePath() const {
  // The running executable itself, whatever it has been renamed to.
  return FExecutablePath.isEmpty()
             ? QDir::toNativeSeparators(QCoreApplication::applicationFilePath())
             : FExecutablePath;
}

void TfrmOpcije::ShowFromMenu() {
  if (!FPlaced) {
    // Centred over the main window, never off the top or left edge.
    const QRect main = FFormPlayer.geometry();
    move(qMax(0, main.left() + (main.width() - width()) / 2),
         qMax(0, main.top() + (main.height() - height()) / 2));
    FPlaced = true;
  }
  show();
  raise();
  activateWindow();
}

void TfrmOpcije::btnRegExtClick() {
  // mp3 first, then wav; a failure ends the click, so wav is not tried
  // after a failed mp3.
  if (CheckBox3->isChecked()) FRegistrar(QStringLiteral("mp3"), ExecutablePath());
  if (CheckBox4->isChecked()) FRegistrar(QStringLiteral("wav"), ExecutablePath());
}

void TfrmOpcije::ButtonCloseClick() { hide(); }

}  // namespace tonaro::ui
