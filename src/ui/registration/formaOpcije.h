#pragma once

// TfrmOpcije: the file-type registration window. A small borderless window
// with the fourteen type boxes; "Registruj" makes the player the program
// that the desktop opens mp3 and wav files with (the Windows shell through
// the registry; Linux desktops through their XDG files). Created hidden,
// shown from the main window's menu, hidden again by its close buttons.

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;

namespace tonaro::ui {

class CaptionStrip;
class TFormPlayer;

// Makes the player at ExePath (its full path) the program for the type Ext
// (without its dot). A failure raises an exception with the user's message.
void RegisterFileType(const QString& Ext, const QString& ExePath);

class TfrmOpcije : public QWidget {
  Q_OBJECT

 public:
  // Registers one type; RegisterFileType unless a test puts another in.
  using Registrar = std::function<void(const QString& Ext, const QString& ExePath)>;

  // Hidden until the main window's menu item shows it (the window makes
  // itself the one that item shows). Every handler runs through the main
  // window's command path, `FormPlayer.RunCommand`.
  explicit TfrmOpcije(TFormPlayer& FormPlayer, QWidget* parent = nullptr);

  static constexpr int kWidth = 184;
  static constexpr int kHeight = 338;

  void setRegistrar(Registrar registrar) { FRegistrar = std::move(registrar); }
  // The executable that is registered (tests); default: the running one.
  void setExecutablePath(const QString& path) { FExecutablePath = path; }

  // The menu item's show: centred over the main window the first time,
  // where it was left afterwards; brought to the front, not modal.
  void ShowFromMenu();
  void btnRegExtClick();
  void ButtonCloseClick();

  // Components, named as in the window's design.
  CaptionStrip* CaptionPanel = nullptr;
  QGroupBox* ShellGroup = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  QCheckBox* CheckBox12 = nullptr;
  QCheckBox* CheckBox13 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QFrame* Bevel2 = nullptr;
  QPushButton* btnRegExt = nullptr;
  QPushButton* ButtonClose = nullptr;

 private:
  void CreateComponents();
  void CreateTypeBoxes();
  QString ExecutablePath() const;

  TFormPlayer& FFormPlayer;
  Registrar FRegistrar;
  QString FExecutablePath;
  bool FPlaced = false;
};

}  // namespace tonaro::ui
