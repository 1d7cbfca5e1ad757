// The main window's keys (each key makes the same calls as the control it
// stands for, wherever the focus is, and leaves the focus there), files,
// folders and addresses dropped on it, and the seek bar dragged.

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "mainwindow/DroppedNames.h"
#include "mainwindow/KeyCommands.h"
#include "widgets/BusyRing.h"
#include "widgets/ListPane.h"
#include "widgets/SeekBar.h"

namespace tonaro::test {
namespace {

namespace fs = std::filesystem;
using ui::KeyCommand;

// ---------------------------------------------------------------------------
// The key table.

TEST(KeyTable, EachKeyNamesItsCommandAndNothingElseIsCaught) {
  // Each row pairs a key and its modifiers with the command KeyCommandFor must return;
  // std::nullopt means the key is left to the focused control.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<KeyCommand> command;
  };
  // The keypad modifier is accepted beside the plain key (keypad Enter, keypad Right). Any other
  // added modifier makes the key fall through, as Shift+Space, Ctrl+Shift+S and Alt+Left show.
  const Case cases[] = {
      {Qt::Key_Space, Qt::NoModifier, KeyCommand::PlayPause},
      {Qt::Key_Return, Qt::NoModifier, KeyCommand::PlaySelected},
      {Qt::Key_Enter, Qt::KeypadModifier, KeyCommand::PlaySelected},
      {Qt::Key_Delete, Qt::NoModifier, KeyCommand::RemoveRow},
      {Qt::Key_O, Qt::ControlModifier, KeyCommand::Open},
      {Qt::Key_S, Qt::ControlModifier, KeyCommand::SaveList},
      {Qt::Key_Left, Qt::NoModifier, KeyCommand::SeekBack},
      {Qt::Key_Right, Qt::KeypadModifier, KeyCommand::SeekForward},
      {Qt::Key_Up, Qt::NoModifier, KeyCommand::VolumeUp},
      {Qt::Key_Down, Qt::NoModifier, KeyCommand::VolumeDown},
      {Qt::Key_L, Qt::ControlModifier, KeyCommand::ToggleList},
      {Qt::Key_Escape, Qt::NoModifier, KeyCommand::Stop},
      // Not ours: the focused control keeps them.
      {Qt::Key_O, Qt::NoModifier, std::nullopt},
      {Qt::Key_Space, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
      {Qt::Key_Tab, Qt::NoModifier, std::nullopt},
      {Qt::Key_Left, Qt::AltModifier, std::nullopt},
  };
  for (const Case& c : cases) {
    // The key and modifiers are joined into a QKeySequence only to name a failing row in readable
    // form, such as "Ctrl+S".
    EXPECT_EQ(ui::KeyCommandFor(c.key, c.modifiers), c.command)
        << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString();
  }
}

// ---------------------------------------------------------------------------
// Keys against their controls: two windows set up alike, one driven by the
// key, the other by the control; both must end alike.

// The calls that change something; the timers' reads come and go with time.
std::vector<std::string> Commands(const std::vector<std::string>& log) {
  // A call is dropped as a read when it begins with one of these names followed by "(". So
  // "ChannelGetPosition(3)" goes and "ChannelPause(3)" stays. The "(" keeps a call whose name
  // merely starts with a read's name.
  static const char* const kReads[] = {
      "ChannelBytes2Seconds", "ChannelGetBitRate",    "ChannelGetLevel", "ChannelGetPosition",
      "ChannelHasEnded",      "ChannelSeconds2Bytes", "MusicGetLength",  "StreamGetLength",
      "StreamGetTags",        "FXGetParameters"};
  std::vector<std::string> commands;
  for (const std::string& call : log) {
    bool read = false;
    // rfind from position 0 is a starts-with test; once read is true, the || skips the remaining
    // names.
    for (const char* name : kReads) read = read || call.rfind(std::string(name) + "(", 0) == 0;
    if (!read) commands.push_back(call);
  }
  return commands;
}

// The transport state a World is left in before the key or the control acts.
enum class Begin { Playing, Paused, Stopped };

// A shown window with three songs added through "Otvori" (the first plays),
// its list shown, the second row selected, 20 s into the song.
class World {
 public:
  // Order matters here. The start argument must be handled before the dialog answer is queued, and
  // the answer must be queued before Otvori is clicked. The position is set before any pause or
  // stop, so every World holds 20 s whatever its state.
  explicit World(Begin start) {
    form = std::make_unique<ui::TFormPlayer>(lib, std::vector<std::string>{}, &messages, &dialogs);
    form->setExecutableDir(dir.path());
    form->setClosingPause([] {});
    form->show();
    // Waits up to 20000 ms for the (empty) start arguments to be handled before anything else
    // drives the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->startArgumentOpened(); }, 20000));
    QStringList songs;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) songs << Song(name);
    dialogs.Answer(songs);
    form->btnOtvori->click();
    form->mnuLista->trigger();
    // Row 1 is the second song, so Enter and Delete act on "b" in every World.
    form->ListBox->setCurrentRow(1);
    // Sets the last channel the fake library opened to 20000 ms, so seeks start from the same
    // point in every World.
    lib.SetPositionMs(lib.LastChannel(), 20000);
    if (start == Begin::Paused) form->btnPauza->click();
    if (start == Begin::Stopped) form->btnStop->click();
    // The window is activated and awaited so that synthesized keys reach it as real presses would.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Everything logged up to here is setup; Look compares only the calls made after this point.
    mark = lib.Log().size();
  }

  // Registers the path with the fake library as a 60000 ms stream and returns the path.
  QString Song(const QString& name) {
    const QString path = QDir(dir.path()).filePath(name);
    lib.AddStreamFile(path.toStdString(), fakes::BytesOfMs(60000));
    return path;
  }

  // Everything a key or a control can change, seen from outside.
  struct Seen {
    // Only commands made since mark, with this World's folder cut out.
    std::vector<std::string> calls;
    QStringList rows;
    int count;
    int state;
    std::string playing;
    bool listShown;
    int volume;
    bool busy;
    // Only the kind of each dialog run is compared.
    std::vector<AnsweringDialogs::Kind> dialogRuns;
    // The defaulted == compares all nine fields, so any single difference makes two windows
    // unlike.
    bool operator==(const Seen&) const = default;
  };
  Seen Look() const {
    Seen seen;
    seen.calls = Commands(lib.CallsSince(mark));
    for (int i = 0; i < form->ListBox->count(); ++i) seen.rows << form->ListBox->item(i)->text();
    seen.count = form->player().Count();
    seen.state = form->player().State;
    // The folder differs from window to window; the name does not.
    seen.playing = fs::path(form->player().FileName).filename().string();
    seen.listShown = form->listShown();
    seen.volume = form->TrackVol->value();
    // Whether the krug indicator is running.
    seen.busy = form->krug->isActive();
    for (const auto& run : dialogs.runs) seen.dialogRuns.push_back(run.kind);
    // Each World has its own temporary folder, so that path is cut out of every call; two windows'
    // logs can then compare equal. For example, "<folder>/a.mp3" inside a call becomes "/a.mp3".
    for (std::string& call : seen.calls) {
      // Names of files in this window's folder.
      const std::string folder = dir.path().toStdString();
      // find restarts from the beginning after each erase, so every occurrence goes.
      for (std::size_t at; (at = call.find(folder)) != std::string::npos;)
        call.erase(at, folder.size());
    }
    return seen;
  }

  // Declared first, so it is destroyed last, after the window and the fakes.
  QTemporaryDir dir;
  fakes::FakeAudioLibrary lib;
  RecordingMessages messages;
  AnsweringDialogs dialogs;
  // Declared after lib, messages and dialogs, whose addresses the window was given, so the window
  // is destroyed before them.
  std::unique_ptr<ui::TFormPlayer> form;
  // Log size at the end of setup; Look reads calls from here on.
  std::size_t mark = 0;
};

class FormKeysTest : public FormFixture {};

TEST_F(FormKeysTest, EachKeyDoesWhatItsControlDoesWhereverTheFocusIs) {
  // control acts on the reference window only; the key replaces it in every other window.
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Begin start;
    std::function<void(World&)> control;
    std::function<void(World&)> prepare;  // answers for the dialogs, both windows
  };
  // Takes a pointer to a button member so that one factory serves every button. The result sends a
  // real mouse click rather than calling click().
  const auto click = [](QPushButton* ui::TFormPlayer::*button) {
    return [button](World& w) { QTest::mouseClick(w.form.get()->*button, Qt::LeftButton); };
  };
  // The same for actions, which are triggered directly.
  const auto trigger = [](QAction* ui::TFormPlayer::*action) {
    return [action](World& w) { (w.form.get()->*action)->trigger(); };
  };
  const auto none = [](World&) {};
  // Space maps to Pauza while playing and to Start when paused or stopped, and Enter stands for
  // the list's double click. Up and Down are matched against the slider set to 91 and 89: one step
  // either way from 90. The held-key test's 93 after three presses agrees with that start.
  const Case cases[] = {
      {"Space while playing",
       Qt::Key_Space,
       {},
       Begin::Playing,
       click(&ui::TFormPlayer::btnPauza),
       none},
      {"Space while paused",
       Qt::Key_Space,
       {},
       Begin::Paused,
       click(&ui::TFormPlayer::btnStart),
       none},
      {"Space while stopped",
       Qt::Key_Space,
       {},
       Begin::Stopped,
       click(&ui::TFormPlayer::btnStart),
       none},
      {"Enter",
       Qt::Key_Return,
       {},
       Begin::Playing,
       [](World& w) { emit w.form->ListaPanel->listDoubleClicked(); },
       none},
      {"Delete",
       Qt::Key_Delete,
       {},
       Begin::Playing,
       trigger(&ui::TFormPlayer::Ukloninumeru1),
       none},
      {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, Begin::Playing, click(&ui::TFormPlayer::btnOtvori),
       [](World& w) { w.dialogs.Answer({w.Song("d.mp3")}); }},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, Begin::Playing,
       trigger(&ui::TFormPlayer::Sauvajlistu1),
       [](World& w) { w.dialogs.Answer({QDir(w.dir.path()).filePath("mix")}); }},
      {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, Begin::Playing,
       trigger(&ui::TFormPlayer::mnuLista), none},
      {"Escape", Qt::Key_Escape, {}, Begin::Playing, click(&ui::TFormPlayer::btnStop), none},
      {"Up",
       Qt::Key_Up,
       {},
       Begin::Playing,
       [](World& w) { w.form->TrackVol->setValue(91); },
       none},
      {"Down",
       Qt::Key_Down,
       {},
       Begin::Playing,
       [](World& w) { w.form->TrackVol->setValue(89); },
       none},
  };
  // Where the user left the focus: a transport button (Space must not press
  // it too), the volume slider, the list, and nowhere in particular.
  const std::function<QWidget*(ui::TFormPlayer&)> focusTargets[] = {
      [](ui::TFormPlayer& f) -> QWidget* { return f.btnStart; },
      [](ui::TFormPlayer& f) -> QWidget* { return f.btnStop; },
      [](ui::TFormPlayer& f) -> QWidget* { return f.TrackVol; },
      [](ui::TFormPlayer& f) -> QWidget* { return f.ListBox; },
      [](ui::TFormPlayer& f) -> QWidget* { return &f; },
  };
  // One reference window per case; its end state is what each key-driven window must reach.
  for (const Case& c : cases) {
    World byControl(c.start);
    c.prepare(byControl);
    c.control(byControl);
    const World::Seen expected = byControl.Look();
    // A fresh World must differ from the reference, otherwise the case would pass without testing
    // anything.
    ASSERT_FALSE(expected == World(c.start).Look()) << c.name << ": the control changed nothing";

    // A new World for each focus place, so nothing a previous key did carries over.
    for (const auto& target : focusTargets) {
      World byKey(c.start);
      c.prepare(byKey);
      QWidget* focus = target(*byKey.form);
      // A target that is the window itself means no widget holds the focus.
      if (focus == byKey.form.get()) {
        // The window takes the first control's focus when it is activated.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      } else {
        focus->setFocus();
      }
      // Confirms the focus is where the case says before the key is sent: the widget, or nullptr
      // for the window.
      ASSERT_EQ(QApplication::focusWidget(), focus == byKey.form.get() ? nullptr : focus) << c.name;
      // With no focused widget the key goes to the window, as the window system would deliver it.
      QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
      QTest::keyClick(receiver, Qt::Key(c.key), c.modifiers);
      // Must match the reference in every field, whichever widget had the focus.
      EXPECT_TRUE(byKey.Look() == expected)
          << c.name << " with the focus on " << focus->objectName().toStdString();
      // The key must leave the focus where it was.
      EXPECT_EQ(QApplication::focusWidget(), focus == byKey.form.get() ? nullptr : focus)
          << c.name << ": the focus moved";
      EXPECT_TRUE(byKey.messages.errors.empty()) << c.name;
    }
  }
}

// Each arrow moves 5000 ms, clamped to the 60000 ms song. So 3000 - 5000 gives 0, and 57000 + 5000
// gives 60000.
TEST_F(FormKeysTest, LeftAndRightSeekFiveSecondsWithinTheTrack) {
  struct Case {
    std::int64_t fromMs;
    int key;
    std::int32_t toMs;
  };
  const Case cases[] = {{20000, Qt::Key_Left, 15000},
                        {20000, Qt::Key_Right, 25000},
                        {3000, Qt::Key_Left, 0},
                        {57000, Qt::Key_Right, 60000}};
  for (const Case& c : cases) {
    World w(Begin::Playing);
    w.lib.SetPositionMs(w.lib.LastChannel(), c.fromMs);
    // The focus is on a button, which must neither take the arrow nor lose the focus.
    w.form->btnStart->setFocus();
    QTest::keyClick(w.form->btnStart, Qt::Key(c.key));
    EXPECT_EQ(w.form->player().GetPosition(), c.toMs) << c.fromMs << " " << c.key;
    // One key makes one seek call, whether or not it was clamped.
    EXPECT_EQ(w.lib.CountCalls("ChannelSetPosition"), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.form->btnStart);
  }
}

TEST_F(FormKeysTest, SeekKeysWithNothingOpenDoNothing) {
  // No song is opened, so there is no channel to seek; the keys go to the window itself.
  ui::TFormPlayer& form = StartShown({});
  QTest::keyClick(&form, Qt::Key_Right);
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_EQ(lib_.CountCalls("ChannelSetPosition"), 0);
  EXPECT_TRUE(messages_.errors.empty());
}

// A held key repeats only the steps: a held Space pauses once.
TEST_F(FormKeysTest, AHeldSpaceActsOnceAndHeldArrowsRepeat) {
  // Three presses and no releases: the first is plain, the next two are marked as auto-repeat.
  World w(Begin::Playing);
  QWidget* target = w.form->btnStart;
  for (bool repeat : {false, true, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
    QApplication::sendEvent(target, &press);
  }
  // Only the first Space pauses; a repeat acting too would have toggled back to resume.
  EXPECT_EQ(w.lib.CountCalls("ChannelPause"), 1);
  EXPECT_EQ(w.lib.CountCalls("ChannelResume"), 0);
  for (bool repeat : {false, true, true}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(target, &press);
  }
  // Arrows act on every repeat: 90 plus three steps gives 93.
  EXPECT_EQ(w.form->TrackVol->value(), 93);
}

// The timers sleep while nothing they show changes; a key, a drop and a drag
// of the seek bar wake them as a click does.
TEST_F(FormKeysTest, KeysDropsAndSeekDragsWakeTheSleepingTimers) {
  World w(Begin::Playing);
  // Stops all three timers, as they stop themselves while nothing they show changes.
  const auto asleep = [&] {
    for (QTimer* timer : {w.form->Timer_Stat, w.form->TimerDisplay, w.form->TimerVU}) timer->stop();
  };
  // Counts as awake only when all three timers run again.
  const auto awake = [&] {
    return w.form->Timer_Stat->isActive() && w.form->TimerDisplay->isActive() &&
           w.form->TimerVU->isActive();
  };
  asleep();
  QTest::keyClick(w.form->btnStart, Qt::Key_Space);
  EXPECT_TRUE(awake()) << "key";

  asleep();
  // Drag enter first, then the drop, both at the window's centre. The three World songs plus d.mp3
  // make 4.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(w.Song("d.mp3"))});
  const QPoint at = w.form->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.form.get(), &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.form.get(), &drop);
  EXPECT_EQ(w.form->player().Count(), 4);
  EXPECT_TRUE(awake()) << "drop";

  QWidget* bar = w.form->ImageTrackPos;
  // Sends a mouse event on the seek bar at height 5, with the global position mapped from the same
  // point.
  const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(x, 5), bar->mapToGlobal(QPointF(x, 5)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  // Press and move come before the timers are stopped, so only the release can account for them
  // running again.
  mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, 100, Qt::NoButton, Qt::LeftButton);
  asleep();
  mouse(QEvent::MouseButtonRelease, 100, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(awake()) << "seek-bar release";
}

// Keys typed into another window (a menu open over the window) stay there.
TEST_F(FormKeysTest, AnOpenMenuKeepsItsKeys) {
  World w(Begin::Playing);
  // The menu is its own window, so the keys go to it and not to the main window.
  w.form->PopupMenu2->popup(w.form->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.form->PopupMenu2));
  QTest::keyClick(w.form->PopupMenu2, Qt::Key_Escape);
  EXPECT_FALSE(w.form->PopupMenu2->isVisible());
  // Escape closes the menu but issues no command, so the song keeps playing.
  EXPECT_TRUE(Commands(w.lib.CallsSince(w.mark)).empty());
  EXPECT_EQ(w.form->player().State, asPlaying);
}

// ---------------------------------------------------------------------------
// Drops.

class FormDropTest : public FormFixture {
 protected:
  // StartShown with no arguments, then the list pane is shown so that drops on its viewport can be
  // tested.
  ui::TFormPlayer& Shown() {
    ui::TFormPlayer& form = StartShown({});
    form.mnuListaClick();
    return form;
  }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < form_->ListBox->count(); ++i) rows << form_->ListBox->item(i)->text();
    return rows;
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Creates an empty file, making its folders first. A failing ASSERT ends only this helper, not
  // the test.
  void Touch(const QString& name) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Dragged over `target` and dropped there, as the window system delivers
  // it. False when the drag was refused.
  bool Drop(QWidget* target, const QMimeData& data) {
    // The drop is sent only after an accepted drag enter, as the window system does; a refused
    // enter returns false with no drop.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  // QMimeData is a QObject and cannot be copied, so these helpers hand it out through unique_ptr.
  static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
  }
  static std::unique_ptr<QMimeData> Text(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
  }
  QUrl File(const QString& name) const { return QUrl::fromLocalFile(Path(name)); }

  // Full path of the playing source, unlike the row texts.
  std::string Playing() const { return form_->player().FileName; }
};

TEST_F(FormDropTest, DroppedFilesAreAddedAsOtvoriAddsThemAndTheFirstPlays) {
  ui::TFormPlayer& form = Shown();
  Song("old.mp3");
  dialogs_.Answer({Path("old.mp3")});
  form.btnOtvori->click();
  // The upper-case extension of a.MP3 checks that the extension is matched whatever its case.
  Song("b.mp3");
  Song("a.MP3");
  Touch("notes.txt");
  const QString list = PlsList("set.pls", {"p.mp3", "q.mp3"});
  // On the window, and once more on the list.
  ASSERT_TRUE(Drop(
      &form, *Urls({File("b.mp3"), File("notes.txt"), QUrl::fromLocalFile(list), File("a.MP3")})));
  // notes.txt adds nothing, and set.pls is replaced by its two entries. The dropped files follow
  // old in drop order.
  EXPECT_EQ(Rows(), QStringList({"old", "b", "p.mp3", "q.mp3", "a"}));
  // The first playable dropped entry plays, not the one already there.
  EXPECT_EQ(Playing(), Path("b.mp3").toStdString());
  EXPECT_TRUE(form.krug->isActive());

  ASSERT_TRUE(Drop(form.ListBox->viewport(), *Urls({File("a.MP3")})));
  // Dropping the same file again adds a second row, and that new entry, index 5, becomes current.
  EXPECT_EQ(Rows(), QStringList({"old", "b", "p.mp3", "q.mp3", "a", "a"}));
  EXPECT_EQ(form.player().CurrentIndex(), 5);
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormDropTest, AFolderIsWalkedInNameOrderOnceKeepingPlayableFiles) {
  ui::TFormPlayer& form = Shown();
  // Each name is registered with the fake library and also written to disk, so the walk meets real
  // files.
  for (const char* name : {"tree/B/2.ogg", "tree/B/1.wav", "tree/a.mp3", "tree/c.xm",
                           "tree/cover.jpg", "tree/list.pls", "tree/B/deep/z.mp3"}) {
    Song(name);
    Touch(name);
  }
  // loop points two levels up, back at tree; C is a second name for B.
  fs::create_directory_symlink("../..", Path("tree/B/deep/loop").toStdString());
  fs::create_directory_symlink(Path("tree/B").toStdString(), Path("tree/C").toStdString());
  // Name order ignores case: a.mp3 sorts before B, and c.xm after C. cover.jpg and list.pls add no
  // rows.
  ASSERT_TRUE(Drop(&form, *Urls({File("tree")})));
  // "C", the link to B, comes after B and is not walked again; deep/loop
  // leads back to the top.
  EXPECT_EQ(Rows(), QStringList({"a", "1", "2", "z", "c"}));
  EXPECT_EQ(Playing(), Path("tree/a.mp3").toStdString());
  EXPECT_EQ(form.player().Count(), 5);
}

TEST_F(FormDropTest, AnAddressIsAddedAndPlayedWithoutAnAudioExtension) {
  ui::TFormPlayer& form = Shown();
  const std::string station = "http://127.0.0.1:8000/live";
  const std::string second = "https://radio.example:8443/stream?id=7";
  lib_.AddUrl(station, fakes::FakeSource{});
  lib_.AddUrl(second, fakes::FakeSource{});

  // Plain text, as a browser's address bar drags it.
  ASSERT_TRUE(Drop(&form, *Text("  " + QString::fromStdString(station) + "\n")));
  // The leading spaces and trailing newline are trimmed before the text is read as an address.
  EXPECT_EQ(form.player().Count(), 1);
  // It plays although "live" has no audio extension.
  EXPECT_EQ(Playing(), station);
  EXPECT_EQ(form.player().State, asPlaying);

  // Dropped as a URL on the list viewport; it is added and plays at once.
  ASSERT_TRUE(Drop(form.ListBox->viewport(), *Urls({QUrl(QString::fromStdString(second))})));
  EXPECT_EQ(form.player().Count(), 2);
  EXPECT_EQ(Playing(), second);
  EXPECT_EQ(form.ListBox->count(), 2);

  // The dialog and the command line keep the extension rule.
  dialogs_.Answer({QString::fromStdString(station)});
  // Otvori with the same address adds nothing; the count stays 2.
  form.btnOtvori->click();
  EXPECT_EQ(form.player().Count(), 2);
}

TEST_F(FormDropTest, WhatCannotBeAddedIsRefusedOrAddsNothing) {
  ui::TFormPlayer& form = Shown();
  Touch("notes.txt");
  Touch("empty/cover.jpg");
  // Case holds a unique_ptr, so the array is not const and the loop takes each case by reference.
  struct Case {
    const char* name;
    std::unique_ptr<QMimeData> data;
    bool accepted;
    int countAfter;
  };
  // countAfter is cumulative over one window: every case before the last adds nothing.
  Case cases[] = {
      {"text that is no address", Text("hello world"), false, 0},
      {"a file:// address as text", Text("file:///etc/passwd"), false, 0},
      {"a mail link", Urls({QUrl("mailto:a@b.c")}), false, 0},
      {"an address without a host", Text("http://"), false, 0},
      {"an unplayable file", Urls({File("notes.txt")}), true, 0},
      {"a folder without music", Urls({File("empty")}), true, 0},
      // Added as "Otvori" adds it: it just fails to play.
      {"a missing file with an audio extension", Urls({File("gone.mp3")}), true, 1},
  };
  for (Case& c : cases) {
    // Accepted means both the drag enter and the drop were taken; an unplayable file or a folder
    // without music is taken but adds nothing.
    EXPECT_EQ(Drop(&form, *c.data), c.accepted) << c.name;
    EXPECT_EQ(form.player().Count(), c.countAfter) << c.name;
  }
  // Only the missing file was added, and it could not play, so the window stays stopped with no
  // error shown.
  EXPECT_EQ(form.player().State, asStopped);
  EXPECT_TRUE(messages_.errors.empty());
}

// ---------------------------------------------------------------------------
// The seek bar dragged.

class SeekDragTest : public FormFixture {
 protected:
  // Each event is at half the bar's height and the given x, which may lie past either end.
  void Send(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* bar = form_->ImageTrackPos;
    const QPointF at(x, bar->height() / 2);
    QMouseEvent event(type, at, bar->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  }
  // Counts seeks from the log, which each test clears first.
  int Seeks() const { return lib_.CountCalls("ChannelSetPosition"); }
};

TEST_F(SeekDragTest, PressSeeksMoveShowsTheTargetReleaseSeeksThere) {
  // A 242000 ms song. Here x 50 gives 50000 ms and x 121 gives 121000 ms, so 1000 ms per pixel.
  ui::TFormPlayer& form = StartShown({Song("long.mp3", 242000)});
  ASSERT_EQ(form.player().State, asPlaying);
  lib_.ClearLog();
  const auto seeks = [&] { return Seeks(); };

  // The press itself seeks at once.
  Send(QEvent::MouseButtonPress, 50, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(seeks(), 1);
  EXPECT_EQ(form.player().GetPosition(), 50000);
  // x 400 lies past the bar's end; only the last move, back to 121, sets the target.
  for (int x : {80, 121, 400}) Send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseMove, 121, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(seeks(), 1) << "moving does not seek";
  EXPECT_TRUE(form.ImageTrackPos->isDragging());
  // The target, not the position, even when the timer draws meanwhile.
  form.Timer_StatTimer();
  EXPECT_EQ(form.ImageTrackPos->fillExtent(), 121);
  Send(QEvent::MouseButtonRelease, 121, Qt::LeftButton, Qt::NoButton);
  // The release seeks a second time, to the target.
  EXPECT_EQ(seeks(), 2);
  EXPECT_EQ(form.player().GetPosition(), 121000);
  EXPECT_FALSE(form.ImageTrackPos->isDragging());
  form.Timer_StatTimer();
  EXPECT_EQ(form.ImageTrackPos->fillExtent(), 121);

  // Past the ends: clamped to the bar.
  Send(QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
  // The press at 10 seeks (3), and the release at -30 seeks to 0 (4).
  Send(QEvent::MouseMove, -30, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, -30, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form.player().GetPosition(), 0);
  EXPECT_EQ(seeks(), 4);
}

TEST_F(SeekDragTest, APressWithoutAMoveSeeksOnceAndOtherButtonsDoNotDrag) {
  ui::TFormPlayer& form = StartShown({Song("long.mp3", 242000)});
  lib_.ClearLog();
  const auto seeks = [&] { return Seeks(); };
  Send(QEvent::MouseButtonPress, 60, Qt::LeftButton, Qt::LeftButton);
  // A release with no move before it adds no seek, unlike the dragged case above.
  Send(QEvent::MouseButtonRelease, 60, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(seeks(), 1);
  // The middle button seeks on its press, as every button does, and no more.
  Send(QEvent::MouseButtonPress, 100, Qt::MiddleButton, Qt::MiddleButton);
  Send(QEvent::MouseMove, 150, Qt::NoButton, Qt::MiddleButton);
  Send(QEvent::MouseButtonRelease, 150, Qt::MiddleButton, Qt::NoButton);
  EXPECT_EQ(seeks(), 2);
  // The position stays where the middle press put it; the move to 150 is not followed.
  EXPECT_EQ(form.player().GetPosition(), 100000);
  EXPECT_FALSE(form.ImageTrackPos->isDragging());
}

}  // namespace
}  // namespace tonaro::test
