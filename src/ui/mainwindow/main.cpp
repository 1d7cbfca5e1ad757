/*
 * The main window of the player: the constructor builds the child widgets, the two context menus
 * and three timers, places them in scaled design units, then FormCreate makes the audio object
 * with its device left closed and keeps the first argument. The controls, the menu items and the
 * player's callbacks mostly reach their handlers through RunCommand, which afterwards marks the
 * playing row, wakes the sleeping timers and emits commandRan; timer ticks go through RunHandler
 * alone. The first real showing arranges, after the first paint, the device opening, the
 * before-start action and the opening of the start argument. The list pane is made only when first
 * needed, and closing ends in terminateRequested.
 */
#include "mainwindow/main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <chrono>

#include "dialogs/FileDialogs.h"
#include "dialogs/UserMessages.h"
#include "mainwindow/AfterFirstPaint.h"
#include "mainwindow/ListFolder.h"
#include "mainwindow/MakerLinks.h"
#include "minipanel/formaDugmad.h"
#include "registration/formaOpcije.h"
#include "rules/NativeName.h"
#include "rules/TextDecoding.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/CaptionStrip.h"
#include "widgets/DesignScale.h"
#include "widgets/LevelBar.h"
#include "widgets/ListPane.h"
#include "widgets/ProductLabel.h"
#include "widgets/SeekBar.h"
#include "widgets/SpectrumDisplay.h"
#include "widgets/StatusBar.h"

namespace tonaro::ui {

namespace {

// Interval in milliseconds of the status timer (Timer_Stat); TimerDisplay below uses the same 250
// ms.
constexpr int kStatInterval = 250;
constexpr int kDisplayInterval = 250;
// 33 ms gives about 30 meter repaints a second (1000 / 33 ≈ 30).
constexpr int kMeterInterval = 33;
// Length of the default closing pause that FClosingPause sleeps on the GUI thread.
constexpr int kClosingPauseMs = 500;
// When the window system never exposes the window, the argument is opened
// after this anyway.
constexpr std::chrono::milliseconds kStartArgumentFallback{500};

}  // namespace

TFormPlayer::TFormPlayer(AudioLibrary& library, const std::vector<std::string>& arguments,
                         UserMessages* messages, FileDialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  // With no messages or dialogs handed in, the window makes and owns its own; either way FMessages
  // and FDialogs end up non-null, which RunCommand and the timer ticks rely on when they
  // dereference FMessages.
  if (messages == nullptr) {
    FOwnMessages = std::make_unique<MessageBoxes>(this);
    messages = FOwnMessages.get();
  }
  FMessages = messages;
  if (dialogs == nullptr) {
    FOwnDialogs = std::make_unique<QtFileDialogs>(this);
    dialogs = FOwnDialogs.get();
  }
  FDialogs = dialogs;
  // Read only in FormShow, so a test's setExecutableDir after construction still takes effect as
  // long as it comes before the first showing.
  FExecutableDir = QCoreApplication::applicationDirPath();
  FClosingPause = [] { QThread::msleep(kClosingPauseMs); };

  setObjectName(QStringLiteral("FormPlayer"));
  setWindowTitle(QStringLiteral("Tonaro"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xF4F4F4));
  setPalette(pal);

  // FormCreate runs last: its SetBusy uses krug and kocka, and the centring uses the size
  // SetWidthDesign has just set. The timers already run, but their first tick needs the message
  // loop, so Player exists before any tick reaches it.
  CreateComponents();
  CreateMenus();
  CreateTimers();
  installEventFilter(this);  // the meter timer sleeps while no meter shows
  // Keys on the window become KeyCommandPressed calls; the list pane is watched too, once
  // EnsureListPane makes it.
  FKeys = new KeyCommandFilter(this, [this](KeyCommand command) { KeyCommandPressed(command); });
  FKeys->Watch(this);
  setAcceptDrops(true);
  FormCreate(library, arguments);
}

TFormPlayer::~TFormPlayer() = default;

// Every widget is made with this window as its Qt parent, so Qt deletes them with it.
void TFormPlayer::CreateComponents() {
  CaptionPanel = new CaptionStrip(this);
  CaptionPanel->setObjectName(QStringLiteral("CaptionPanel"));
  CaptionPanel->setText(QStringLiteral("Tonaro"));
  // Closing goes through RunCommand; minimising calls showMinimized directly and so skips the
  // error report and the timer waking.
  connect(CaptionPanel, &CaptionStrip::closeClicked, this,
          [this] { RunCommand([this] { CloseFormBtnClick(); }); });
  connect(CaptionPanel, &CaptionStrip::minimiseClicked, this, [this] { showMinimized(); });

  vrsp = new SpectrumDisplay(this);
  vrsp->setObjectName(QStringLiteral("vrsp"));

  TrackVol = new QSlider(Qt::Horizontal, this);
  TrackVol->setObjectName(QStringLiteral("TrackVol"));
  TrackVol->setRange(0, 100);
  TrackVol->setValue(90);  // shown, not sent: the library's own volume applies until moved
  TrackVol->setTickPosition(QSlider::NoTicks);
  TrackVol->setCursor(Qt::PointingHandCursor);
  // Both signals call TrackVolChange, so releasing a dragged slider calls it once more with the
  // value already sent.
  connect(TrackVol, &QSlider::valueChanged, this,
          [this] { RunCommand([this] { TrackVolChange(); }); });
  connect(TrackVol, &QSlider::sliderReleased, this,
          [this] { RunCommand([this] { TrackVolChange(); }); });

  LabelTonaro = new ProductLabel(this);
  kocka = new BusyBlocks(this);
  kocka->setObjectName(QStringLiteral("kocka"));
  krug = new BusyRing(this);
  krug->setObjectName(QStringLiteral("krug"));

  CreateTransport();

  L1 = new LevelBar(this);
  L1->setObjectName(QStringLiteral("L1"));
  R1 = new LevelBar(this);
  R1->setObjectName(QStringLiteral("R1"));

  ImageTrackPos = new SeekBar(this);
  ImageTrackPos->setObjectName(QStringLiteral("ImageTrackPos"));
  // The mouse button is dropped; only the x and width of the press reach the handler.
  connect(ImageTrackPos, &SeekBar::pressed, this, [this](int x, int width, Qt::MouseButton) {
    RunCommand([this, x, width] { ImageTrackPosMouseDown(x, width); });
  });
  connect(ImageTrackPos, &SeekBar::dragReleased, this, [this](int x, int width) {
    RunCommand([this, x, width] { ImageTrackPosMouseUp(x, width); });
  });

  SB = new StatusBar(this);
  SB->setObjectName(QStringLiteral("SB"));
  SB->setPanelText(0, QString());
  // Panels 1 to 3 start as zero time, rate and bitrate; panel 4 shows the maker's address, which
  // SBClick opens on a click.
  SB->setPanelText(1, QStringLiteral("00:00"));
  SB->setPanelText(2, QStringLiteral("0Khz"));
  SB->setPanelText(3, QStringLiteral("0kBs"));
  SB->setPanelText(4, QString::fromUtf8(kMakerWebAddress));
  connect(SB, &StatusBar::clicked, this, [this] { RunCommand([this] { SBClick(); }); });

  // Places the fixed widgets; the caption strip and status bar are sized later by PlaceFullWidth,
  // from resizeEvent and SetWidthDesign.
  PlaceComponents();
}

// One row per glyph button: where to store the pointer, its object name, its glyph and the handler
// a click runs; for example btnStart gets the Play glyph and runs btnStartClick through
// RunCommand.
void TFormPlayer::CreateTransport() {
  struct ButtonDesign {
    QPushButton** button;
    const char* name;
    Glyph glyph;
    void (TFormPlayer::*handler)();
  };
  const ButtonDesign buttons[] = {
      {&btnPred, "btnPred", Glyph::Previous, &TFormPlayer::btnPredClick},
      {&btnStart, "btnStart", Glyph::Play, &TFormPlayer::btnStartClick},
      {&btnPauza, "btnPauza", Glyph::Pause, &TFormPlayer::btnPauzaClick},
      {&btnStop, "btnStop", Glyph::Stop, &TFormPlayer::btnStopClick},
      {&btnSled, "btnSled", Glyph::Next, &TFormPlayer::btnSledClick},
  };
  for (const ButtonDesign& design : buttons) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(design.name));
    button->setIcon(MakeGlyph(design.glyph));
    button->setIconSize(QSize(Px(16), Px(16)));
    // The member pointer is copied out so the lambda does not refer to the table, which is gone
    // when this function returns.
    const auto handler = design.handler;
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    *design.button = button;
  }
  // Otvori is made apart from the table because it has a caption next to its glyph and a wider
  // place.
  btnOtvori = new QPushButton(MakeGlyph(Glyph::OpenFolder), QStringLiteral("Otvori"), this);
  btnOtvori->setObjectName(QStringLiteral("btnOtvori"));
  btnOtvori->setIconSize(QSize(Px(16), Px(16)));
  connect(btnOtvori, &QPushButton::clicked, this,
          [this] { RunCommand([this] { btnOtvoriClick(); }); });
}

void TFormPlayer::CreateMenus() {
  // Captions are read as UTF-8 because they hold letters such as "č"; object names are plain
  // ASCII.
  auto addAction = [](QMenu* menu, const char* caption, const char* name, bool enabled) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    return action;
  };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Sauvajlistu1 = addAction(PopupMenu1, "Sačuvaj listu", "Sauvajlistu1", true);
  Uitajlistu1 = addAction(PopupMenu1, "Učitaj listu", "Uitajlistu1", true);
  PopupMenu1->addSeparator();
  Dodajnumeru1 = addAction(PopupMenu1, "Dodaj numeru", "Dodajnumeru1", true);
  Ukloninumeru1 = addAction(PopupMenu1, "Ukloni numeru", "Ukloninumeru1", true);
  PopupMenu1->addSeparator();
  Ispraznilistu1 = addAction(PopupMenu1, "Isprazni listu", "Ispraznilistu1", true);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  ReprodukujsaTonaroWindowsExplorer1 =
      addAction(PopupMenu2, "Reprodukuj sa Tonaro (Windows Explorer)",
                "ReprodukujsaTonaroWindowsExplorer1", true);
  // Created disabled, unlike every other item in either menu.
  UklonikomanduizWindowsExplorera1 = addAction(PopupMenu2, "Ukloni komandu iz Windows Explorera",
                                               "UklonikomanduizWindowsExplorera1", false);
  PopupMenu2->addSeparator();
  mnuLista = addAction(PopupMenu2, "Pokaži listu", "mnuLista", true);
  // Off at first: a track ends in silence unless the user asks for more.
  Svirajredom1 = addAction(PopupMenu2, "Sviraj redom", "Svirajredom1", true);
  Svirajredom1->setCheckable(true);
  PopupMenu2->addSeparator();
  UgasiTonaro1 = addAction(PopupMenu2, "Ugasi Tonaro", "UgasiTonaro1", true);
  PopupMenu2->addSeparator();
  Verkan1 = addAction(PopupMenu2, "Verkan", "Verkan1", true);
  Email1 = addAction(PopupMenu2, "Email", "Email1", true);
  PopupMenu2->addSeparator();
  Malipanel1 = addAction(PopupMenu2, "Mali panel", "Malipanel1", true);

  Connect(Sauvajlistu1, &TFormPlayer::Sauvajlistu1Click);
  Connect(Uitajlistu1, &TFormPlayer::Uitajlistu1Click);
  // "Dodaj numeru" runs the same handler as the Otvori button, so both add tracks alike.
  Connect(Dodajnumeru1, &TFormPlayer::btnOtvoriClick);
  Connect(Ukloninumeru1, &TFormPlayer::Ukloninumeru1Click);
  Connect(Ispraznilistu1, &TFormPlayer::Ispraznilistu1Click);
  Connect(mnuLista, &TFormPlayer::mnuListaClick);
  Connect(UgasiTonaro1, &TFormPlayer::CloseFormBtnClick);
  Connect(Verkan1, &TFormPlayer::Verkan1Click);
  Connect(Email1, &TFormPlayer::Email1Click);
  Connect(Malipanel1, &TFormPlayer::Malipanel1Click);
  // The item checks itself; as a command it wakes what follows the window's state.
  Connect(Svirajredom1, &TFormPlayer::Svirajredom1Click);
  Connect(ReprodukujsaTonaroWindowsExplorer1,
          &TFormPlayer::ReprodukujsaTonaroWindowsExplorer1Click);
}

// Menu items get the same wrapping as buttons: the handler runs inside RunCommand, so the display
// and timers follow it.
void TFormPlayer::Connect(QAction* action, void (TFormPlayer::*handler)()) {
  connect(action, &QAction::triggered, this,
          [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
}

void TFormPlayer::CreateTimers() {
  // Each timer calls its tick member every `interval` milliseconds; TimerVU, for example, calls
  // TimerVUTimer every 33 ms.
  auto makeTimer = [this](const char* name, int interval, void (TFormPlayer::*tick)()) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    // A tick is not a user event: it must not wake the timers that sleep.
    connect(timer, &QTimer::timeout, this,
            [this, tick] { RunHandler(*FMessages, [this, tick] { (this->*tick)(); }); });
    timer->start();  // the first tick comes with the message loop
    return timer;
  };
  Timer_Stat = makeTimer("Timer_Stat", kStatInterval, &TFormPlayer::Timer_StatTimer);
  TimerDisplay = makeTimer("TimerDisplay", kDisplayInterval, &TFormPlayer::TimerDisplayTimer);
  TimerVU = makeTimer("TimerVU", kMeterInterval, &TFormPlayer::TimerVUTimer);
}

// Positions are in the narrow design layout: the row of buttons ends at 164 + 81 = 245, inside the
// 250-unit narrow width.
void TFormPlayer::PlaceComponents() {
  vrsp->setGeometry(PxRect(12, 16, 225, 57));
  TrackVol->setGeometry(PxRect(12, 78, 225, 11));
  LabelTonaro->setGeometry(PxRect(12, 92, 100, 34));
  kocka->setGeometry(PxRect(116, 96, 93, 30));
  krug->setGeometry(PxRect(216, 96, 30, 30));
  btnPred->setGeometry(PxRect(4, 128, 28, 24));
  btnStart->setGeometry(PxRect(36, 128, 28, 24));
  btnPauza->setGeometry(PxRect(68, 128, 28, 24));
  btnStop->setGeometry(PxRect(100, 128, 28, 24));
  btnSled->setGeometry(PxRect(132, 128, 28, 24));
  btnOtvori->setGeometry(PxRect(164, 128, 81, 24));
  L1->setGeometry(PxRect(4, 156, 241, 14));
  R1->setGeometry(PxRect(4, 172, 241, 14));
  ImageTrackPos->setGeometry(PxRect(4, 188, 242, 14));
}

// A second call returns the pane already made, so callers may call this freely before touching
// ListBox.
ListPane* TFormPlayer::EnsureListPane() {
  if (ListaPanel != nullptr) return ListaPanel;
  // A list view with its models and scroll bars is a good part of the
  // window's memory; most sessions never show the list.
  ListaPanel = new ListPane(this);
  ListaPanel->setObjectName(QStringLiteral("ListaPanel"));
  ListaPanel->setHeaderText(QStringLiteral("Lista izabranih numera"));
  // x 256 lies past the narrow width of 250; the pane (ending at 501) is only seen once the window
  // is 514 units wide.
  ListaPanel->setGeometry(PxRect(256, 20, 245, 181));
  ListBox = ListaPanel->listBox();
  ListBox->setObjectName(QStringLiteral("ListBox"));
  connect(ListaPanel, &ListPane::listDoubleClicked, this,
          [this] { RunCommand([this] { ListBoxDblClick(); }); });
  ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ListBox->viewport()->mapToGlobal(pos)); });
  // A child made after its parent is shown stays hidden until shown explicitly.
  if (isVisible()) ListaPanel->show();
  FKeys->Watch(ListaPanel);
  // Fills the new list box with the entries the playlist already holds.
  RefreshList();
  return ListaPanel;
}

void TFormPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceFullWidth();
}

void TFormPlayer::PlaceFullWidth() {
  // The caption strip and the status bar always span the full width.
  CaptionPanel->setGeometry(0, 0, width(), Px(15));
  // Anchored to the bottom edge: its top is the window height less the bar's 19 scaled units.
  SB->setGeometry(0, height() - Px(19), width(), Px(19));
}

void TFormPlayer::SetWidthDesign(int designWidth) {
  // The window is never freely resizable: it is fixed at 250 or 514 design units wide and 223
  // high, then the full-width strips follow.
  setFixedSize(Px(designWidth), Px(kHeight));
  PlaceFullWidth();
}

void TFormPlayer::FormCreate(AudioLibrary& library, const std::vector<std::string>& arguments) {
  SetWidthDesign(kNarrowWidth);
  // The device opens right after the first paint (OpenDeviceIfPending).
  Player = std::make_unique<TAudioObject>(library, static_cast<WindowHandle>(this),
                                          TAudioEngine::DeviceOpening::Later);
  Player->SetTrackEndHandler([this] { RunCommand([this] { PlayerTrackEnded(); }); });
  // A stream's title comes in once its background connection has ended.
  Player->SetEntryRetitledHandler([this](int index) {
    // A retitled entry is ignored while no list box exists or its index is past the rows; the next
    // RefreshList picks up the new title.
    if (ListBox == nullptr || index >= ListBox->count()) return;
    std::string text;
    Player->GetEntryText(index, text);
    ListBox->item(index)->setText(DecodeText(text));
  });
  // Opened once the window is on screen (OpenStartArgument): connecting to a
  // stream may take seconds, and the window must not wait for it.
  FStartArgument = arguments.empty() ? std::string() : arguments.front();
  // The busy indicators run from here until FormShow turns them off at the first showing.
  SetBusy(true);

  // Centres the window on the primary screen's available area; without a screen it stays where Qt
  // placed it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TFormPlayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window coming back from being minimised is not a new showing.
  if (event->spontaneous()) return;
  FormShow();
  // The flag keeps the start argument to one opening, while FormShow runs again at every
  // non-spontaneous showing.
  if (!FStartArgumentArranged) {
    FStartArgumentArranged = true;
    RunAfterFirstPaint(
        *this,
        [this] {
          // The order matters: the device opens first, the remembered list comes back through
          // FBeforeStartArgument, and only then is the argument opened on top of it.
          RunCommand([this] {
            Player->OpenDeviceIfPending();
            if (FBeforeStartArgument) FBeforeStartArgument();
            OpenStartArgument();
          });
        },
        kStartArgumentFallback);
  }
}

void TFormPlayer::OpenStartArgument() {
  const std::string& name = FStartArgument;
  // A remembered entry waits, not playing, for the play button.
  const bool entryRestored = !Player->FileName.empty();
  Player->OpenArgument(name);
  RefreshList();  // a list given on the command line shows from the first showing

  // A playable argument has just been started: playing it again would
  // restart a file and, for a stream, connect a second time (a server with
  // one listener slot refuses that one). Anything else still gets the call.
  if (!Player->IsPlayableFile(name) && !entryRestored) Player->PlayFile(Player->FileName);
  // Set only after the argument is opened; until then Startup's InstanceServer queues names handed
  // over.
  FStartArgumentOpened = true;
}

void TFormPlayer::FormShow() {
  SetBusy(false);
  // Recomputed at each showing from FExecutableDir.
  FListFolder = EnsureListFolder(FExecutableDir);
}

void TFormPlayer::SetBusy(bool on) {
  krug->setActive(on);
  kocka->setActive(on);
}

// The handler runs first under the error report; the row mark, timer waking and commandRan follow
// even when it reports an error.
void TFormPlayer::RunCommand(const std::function<void()>& handler) {
  RunHandler(*FMessages, handler);
  MarkPlayingRow();
  WakeTimers();
  emit commandRan();
}

void TFormPlayer::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu2->popup(event->globalPos());
  event->accept();
}

void TFormPlayer::closeEvent(QCloseEvent* event) {
  // The window system's close ends the program as the close button does.
  event->ignore();
  RunCommand([this] { CloseFormBtnClick(); });
}

void TFormPlayer::CloseFormBtnClick() {
  // Playback stops and the indicators go off before the pause, so nothing keeps sounding or
  // spinning during it.
  Player->Stop();
  SetBusy(false);
  FClosingPause();
  emit terminateRequested();
}

void TFormPlayer::mnuListaClick() {
  FListShown = !FListShown;
  // The pane is made before widening, so at 514 units there is a pane to show; hiding keeps the
  // pane and only narrows the window to 250.
  if (FListShown) EnsureListPane();
  SetWidthDesign(FListShown ? kWideWidth : kNarrowWidth);
  mnuLista->setText(FListShown ? QStringLiteral("Ugasi listu") : QStringLiteral("Pokaži listu"));
}

void TFormPlayer::SBClick() { OpenInBrowser(QString::fromUtf8(kMakerWebAddress)); }

void TFormPlayer::Email1Click() { StartMail(*FMessages); }

void TFormPlayer::Verkan1Click() { OpenProgramsPage(); }

}  // namespace tonaro::ui
