#pragma once

#include <QIcon>
#include <QImage>

namespace tonaro::ui {

enum class Glyph { Previous, Play, Pause, Stop, Next, OpenFolder };

// A white symbol on a grey square, 16 x 16 design pixels (other sizes are drawn on
// demand, so the icon stays sharp at any scale).
QIcon MakeGlyph(Glyph glyph);

// The glyph drawn at `size` x `size` pixels.
QImage RenderGlyph(Glyph glyph, int size);

}  // namespace tonaro::ui
