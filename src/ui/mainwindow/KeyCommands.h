#pragma once

// The main window's keys: a table from a key (with its modifiers) to the
// command it runs, and the filter that catches those keys on the window and
// its list pane before the focused control sees them. A caught key runs its
// command once and goes no further, so Space does not also press the
// focused button; every other key reaches the focused control as usual.

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace tonaro::ui {

enum class KeyCommand {
  PlayPause,     // Space: pause while playing, otherwise play or resume
  PlaySelected,  // Enter: play the selected row
  RemoveRow,     // Delete: "Ukloni numeru"
  Open,          // Ctrl+O: "Otvori"
  SaveList,      // Ctrl+S: "Sačuvaj listu"
  SeekBack,      // Left: 5 s back
  SeekForward,   // Right: 5 s on
  VolumeUp,      // Up: the volume slider one step up
  VolumeDown,    // Down: one step down
  ToggleList,    // Ctrl+L: show or hide the list
  Stop,          // Escape
};

// The command of a key, or none. The keypad's keys count as the main ones.
std::optional<KeyCommand> KeyCommandFor(int key, Qt::KeyboardModifiers modifiers);

// Caught keys go to `run`. Install it with Watch on the window and on every
// control of it; controls of other windows (menus, dialogs) are left alone.
class KeyCommandFilter : public QObject {
  Q_OBJECT

 public:
  KeyCommandFilter(QWidget* window, std::function<void(KeyCommand)> run);

  // Watches `widget` and every widget inside it that belongs to the window.
  void Watch(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void(KeyCommand)> run_;
};

}  // namespace tonaro::ui
