#pragma once

#include <QIcon>
#include <QImage>

namespace tonaro::ui {

// The program's icon (the design of data/tonaro.svg: the window's grey
// face, a teal disc with a play symbol, two level bars), painted at `size`
// pixels square.
QImage PaintAppIcon(int size);

// The window icon at the sizes window systems ask for. Painted rather than
// looked up in the icon themes: that search, or decoding a PNG, costs the
// running player more memory than the few small images do.
QIcon AppIcon();

}  // namespace tonaro::ui
