#include "mainwindow/KeyCommands.h"

#include <QKeyEvent>
#include <QWidget>
#include <iterator>

namespace tonaro::ui {

namespace {

struct KeyBinding {
  int key;
  Qt::KeyboardModifiers modifiers;
  KeyCommand command;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

const KeyBinding kBindings[] = {
    {Qt::Key_Space, kNone, KeyCommand::PlayPause},
    {Qt::Key_Return, kNone, KeyCommand::PlaySelected},
    {Qt::Key_Enter, kNone, KeyCommand::PlaySelected},
    {Qt::Key_Delete, kNone, KeyCommand::RemoveRow},
    {Qt::Key_O, kCtrl, KeyCommand::Open},
    {Qt::Key_S, kCtrl, KeyCommand::SaveList},
    {Qt::Key_Left, kNone, KeyCommand::SeekBack},
    {Qt::Key_Right, kNone, KeyCommand::SeekForward},
    {Qt::Key_Up, kNone, KeyCommand::VolumeUp},
    {Qt::Key_Down, kNone, KeyCommand::VolumeDown},
    {Qt::Key_L, kCtrl, KeyCommand::ToggleList},
    {Qt::Key_Escape, kNone, KeyCommand::Stop},
};

// Held down, only the steps repeat; a held Space must not pause and resume
// over and over.
bool Repeats(KeyCommand command) {
  switch (command) {
    case KeyCommand::SeekBack:
    case KeyCommand::SeekForward:
    case KeyCommand::VolumeUp:
    case KeyCommand::VolumeDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<KeyCommand> KeyCommandFor(int key, Qt::KeyboardModifiers modifiers) {
  modifiers &= ~Qt::KeypadModifier;
  for (const KeyBinding& binding : kBindings) {
    if (binding.key == key && binding.modifiers == modifiers) return binding.command;
  }
  return std::nullopt;
}

KeyCommandFilter::KeyCommandFilter(QWidget* window, std::function<void(KeyCommand)> run)
    : QObject(window), window_(window), run_(std::move(run)) {}

void KeyCommandFilter::Watch(QWidget* widget) {
  if (widget == nullptr) return;
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool KeyCommandFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return false;
  }
  // Menus and dialogs are windows of their own: their keys stay theirs.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<KeyCommand> command = KeyCommandFor(key->key(), key->modifiers());
  if (!command) return false;
  if (type == QEvent::ShortcutOverride) {
    // Ours, not a shortcut's: the press comes here next.
    event->accept();
    return true;
  }
  // The release is swallowed too: a button presses itself on Space's press
  // and clicks on its release.
  if (type == QEvent::KeyPress && (!key->isAutoRepeat() || Repeats(*command))) run_(*command);
  return true;
}

}  // namespace tonaro::ui
