#pragma once

// Runs something once the window is on screen: start-up work that may block
// the GUI thread (connecting to a stream) waits until the user sees the
// window instead of keeping it from appearing.

#include <chrono>
#include <functional>

class QWidget;

namespace tonaro::ui {

// Runs `action` once, from the event loop, right after `window` (shown
// already) is first exposed and painted; or after `fallback` when the window
// system does not expose it (started minimised, say). Never when the window
// is destroyed first.
void RunAfterFirstPaint(QWidget& window, std::function<void()> action,
                        std::chrono::milliseconds fallback);

}  // namespace tonaro::ui
