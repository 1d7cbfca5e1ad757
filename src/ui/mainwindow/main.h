#pragma once

// TFormPlayer: the main window. A borderless window laid out in design units
// of a 120-dpi layout, holding the transport buttons, the meters, the seek
// bar, the status bar and the list pane, and the single player object.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"
#include "mainwindow/KeyCommands.h"
#include "player/AudioObject.h"
#include "rules/DisplayRules.h"

class QAction;
class QListWidget;
class QMenu;
class QMimeData;
class QPushButton;
class QSlider;
class QTimer;

namespace tonaro::ui {

class BusyBlocks;
class BusyRing;
class CaptionStrip;
class FileDialogs;
class LevelBar;
class ListPane;
class ProductLabel;
class SeekBar;
class SpectrumDisplay;
class StatusBar;
class TfrmDugmad;
class TfrmOpcije;
class UserMessages;

class TFormPlayer : public QWidget {
  Q_OBJECT

 public:
  // Creates the window hidden and runs FormCreate: the player object on
  // `library` (which must outlive the window). The first of `arguments`
  // (names as the player takes them, see CommandLineNames) is opened and
  // played from the event loop once the window is first shown and painted.
  // `messages` answers the message boxes and `dialogs` the file dialogs
  // (null: the real ones).
  TFormPlayer(AudioLibrary& library, const std::vector<std::string>& arguments,
              UserMessages* messages = nullptr, FileDialogs* dialogs = nullptr,
              QWidget* parent = nullptr);
  ~TFormPlayer() override;

  TAudioObject& player() { return *Player; }

  // Design widths of the window with the list pane hidden and shown.
  static constexpr int kNarrowWidth = 250;
  static constexpr int kWideWidth = 514;
  static constexpr int kHeight = 223;

  bool listShown() const { return FListShown; }
  const QString& scrollText() const { return FScrollText; }
  const QString& titleText() const { return FTitleText; }
  // The folder for saved lists, known once the window has been shown.
  const QString& listFolder() const { return FListFolder; }
  // The command-line argument has been opened (after the first showing).
  bool startArgumentOpened() const { return FStartArgumentOpened; }
  // Overrides where the list folder goes (tests); default: the executable's.
  void setExecutableDir(const QString& dir) { FExecutableDir = dir; }
  // Replaces the closing pause (tests); default: 500 ms on the GUI thread.
  void setClosingPause(std::function<void()> pause) { FClosingPause = std::move(pause); }
  // The file dialogs in use; replaced by a wrapper that remembers folders.
  FileDialogs& fileDialogs() const { return *FDialogs; }
  void setFileDialogs(FileDialogs& dialogs) { FDialogs = &dialogs; }

  // The one command path of the program: every way into the player (this
  // window's controls, the list pane, the menus, the mini panel, the
  // registration window, the desktop's media controls) runs its handler
  // through here. The handler runs under the general error report; then the
  // timers that sleep while nothing they show can change are woken, so the
  // display follows whatever the command did.
  void RunCommand(const std::function<void()>& handler);

  // The mini panel that stands in for this window: "Mali panel" enters it,
  // and the display and meter timers write its time and level bars. Made at
  // the first entry unless one was handed in (tests); null until then.
  void setMiniPanel(TfrmDugmad* panel);
  TfrmDugmad* miniPanel() const;
  // The registration window that "Reprodukuj sa Tonaro (Windows Explorer)"
  // shows. Made at the first use unless one registered itself (its
  // constructor does); null until then.
  void setRegistrationWindow(TfrmOpcije* window);
  TfrmOpcije* registrationWindow() const;
  // The list pane (ListaPanel with its ListBox) is made when the list is
  // first shown, or a command first needs it; both are null until then.
  // Made, it holds the playlist's entries. Returns ListaPanel.
  ListPane* EnsureListPane();

  // Handlers, one per event of the window's design.
  void btnStartClick();
  void btnPauzaClick();
  void btnStopClick();
  void btnSledClick();
  void btnPredClick();
  void ImageTrackPosMouseDown(int x, int width);
  void TrackVolChange();
  void Timer_StatTimer();
  void TimerDisplayTimer();
  void TimerVUTimer();
  void mnuListaClick();
  void CloseFormBtnClick();
  void SBClick();
  void Email1Click();
  void Verkan1Click();
  // The list pane's commands (FormListCommands.cpp).
  void btnOtvoriClick();
  void ListBoxDblClick();
  void Sauvajlistu1Click();
  void Uitajlistu1Click();
  void Ispraznilistu1Click();
  void Ukloninumeru1Click();
  // Refills the list box from the playlist, one row per entry.
  void RefreshList();
  // "Sviraj redom": on, the end of a local track starts the next entry.
  bool ContinuousPlay() const;
  void SetContinuousPlay(bool on);
  void Svirajredom1Click() {}
  void Malipanel1Click();
  void ReprodukujsaTonaroWindowsExplorer1Click();
  // Keys and drops (FormKeysAndDrops.cpp). A key runs the handler of the
  // button or menu item it stands for; Left/Right seek by kSeekStepMs.
  void KeyCommandPressed(KeyCommand command);
  void PlayPauseKeyPress();
  void SeekBy(std::int32_t deltaMs);
  static constexpr std::int32_t kSeekStepMs = 5000;
  // Files, folders and addresses dropped on the window, added as "Otvori"
  // adds them.
  void FormDragDrop(const QMimeData& data);
  // The seek bar let go after a drag: seeks to where it was let go.
  void ImageTrackPosMouseUp(int x, int width);

  // Names handed over by a later start of the program, or by the desktop
  // (FormHandOver.cpp): each is opened as the start argument would be, then
  // the window (or the mini panel standing in) comes to the front.
  void OpenHandedArguments(const std::vector<std::string>& names);
  void ComeToFront();
  // Runs once the window is first painted, just before the start argument
  // is opened (the remembered list comes back there).
  void setBeforeStartArgument(std::function<void()> action) {
    FBeforeStartArgument = std::move(action);
  }

  // Components, named as in the window's design.
  CaptionStrip* CaptionPanel = nullptr;
  SpectrumDisplay* vrsp = nullptr;
  QSlider* TrackVol = nullptr;
  ProductLabel* LabelTonaro = nullptr;
  BusyBlocks* kocka = nullptr;
  BusyRing* krug = nullptr;
  QPushButton* btnPred = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnPauza = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnSled = nullptr;
  QPushButton* btnOtvori = nullptr;
  LevelBar* L1 = nullptr;
  LevelBar* R1 = nullptr;
  SeekBar* ImageTrackPos = nullptr;
  ListPane* ListaPanel = nullptr;
  QListWidget* ListBox = nullptr;
  StatusBar* SB = nullptr;
  QTimer* Timer_Stat = nullptr;
  QTimer* TimerDisplay = nullptr;
  QTimer* TimerVU = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  // PopupMenu1
  QAction* Sauvajlistu1 = nullptr;
  QAction* Uitajlistu1 = nullptr;
  QAction* Dodajnumeru1 = nullptr;
  QAction* Ukloninumeru1 = nullptr;
  QAction* Ispraznilistu1 = nullptr;
  // PopupMenu2
  QAction* ReprodukujsaTonaroWindowsExplorer1 = nullptr;
  QAction* UklonikomanduizWindowsExplorera1 = nullptr;
  QAction* mnuLista = nullptr;
  QAction* Svirajredom1 = nullptr;
  QAction* UgasiTonaro1 = nullptr;
  QAction* Verkan1 = nullptr;
  QAction* Email1 = nullptr;
  QAction* Malipanel1 = nullptr;

 signals:
  // The program is to end (the close button or "Ugasi Tonaro").
  void terminateRequested();
  // A command has run through RunCommand (something may have changed).
  void commandRan();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Wakes the meter timer when this window or the mini panel shows again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void CreateTransport();
  void CreateMenus();
  void CreateTimers();
  void PlaceComponents();
  void PlaceFullWidth();
  void FormCreate(AudioLibrary& library, const std::vector<std::string>& arguments);
  void FormShow();
  void OpenStartArgument();
  void SetBusy(bool on);
  void SetWidthDesign(int designWidth);
  void WakeTimers();
  // Whether a meter is on screen: this window or the mini panel shown and
  // not minimised.
  bool MetersShown() const;
  void Connect(QAction* action, void (TFormPlayer::*handler)());
  // The selected row of the list box, -1 when none (or no list box yet).
  int SelectedRow() const;
  // What the window does when a track has played to its end.
  void PlayerTrackEnded();
  // Marks the row of the current entry in the pane while it is the source.
  void MarkPlayingRow();

  KeyCommandFilter* FKeys = nullptr;
  std::unique_ptr<UserMessages> FOwnMessages;
  UserMessages* FMessages = nullptr;
  std::unique_ptr<FileDialogs> FOwnDialogs;
  FileDialogs* FDialogs = nullptr;
  std::unique_ptr<TAudioObject> Player;
  QString FScrollText;
  QString FTitleText;
  bool FListShown = false;
  QString FExecutableDir;
  QString FListFolder;
  std::function<void()> FClosingPause;
  QPointer<TfrmDugmad> FMiniPanel;
  std::unique_ptr<TfrmDugmad> FOwnMiniPanel;
  QPointer<TfrmOpcije> FRegistrationWindow;
  std::unique_ptr<TfrmOpcije> FOwnRegistrationWindow;
  std::string FStartArgument;
  std::function<void()> FBeforeStartArgument;
  bool FStartArgumentArranged = false;
  bool FStartArgumentOpened = false;
  ZoneShares FSpectrumShares;
  // What the sleeping timers last saw; they stop while it stays the same
  // and nothing plays.
  struct StatInputs {
    std::int32_t length = -1;
    std::int32_t position = -1;
    std::int32_t state = -1;
    bool operator==(const StatInputs&) const = default;
  };
  StatInputs FLastStat;
  QString FLastDisplay;
  std::int32_t FLastLeft = -1;
  std::int32_t FLastRight = -1;
};

}  // namespace tonaro::ui
