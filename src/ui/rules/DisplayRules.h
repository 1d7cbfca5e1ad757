#pragma once

// The small pieces of arithmetic behind the window's transport and display
// handlers, kept apart so each can be checked on its own.

#include <QString>
#include <cstdint>

namespace tonaro::ui {

// Seek target in ms for a press at pixel x of a bar `width` pixels wide:
// x / width × length, truncated toward zero. 0 for a bar without width.
std::int32_t SeekTarget(int x, int width, std::int32_t lengthMs);

// Text of status panel 0 for a play state; `previous` for codes that name no
// state the panel shows. A finished track reads "Stop": the sound has stopped.
QString StateText(std::int32_t state, const QString& previous);

// Zone shares of the spectrum display after a reading of the meter values
// (MeterValue, 0..100) of the left and right levels: half the left value,
// clipped so that it and the current second share stay within 100, then half
// the right value, clipped against the new first. Halved, two loud sides fit
// within 100 together, so the clipping never holds the split still while the
// music moves; it only guards the sum.
struct ZoneShares {
  int first = 60;
  int second = 25;
};
ZoneShares NextSpectrumShares(int leftMeter, int rightMeter, ZoneShares current);

// First zone share of a mini-panel level bar for a meter value (MeterValue,
// 0..100): the value, cut to 100 - `secondShare` so that the two shares stay
// within 100.
int PanelFirstShare(int meter, int secondShare);

// The display title's line "<title> (<mm:ss>) *** ", and one step of its
// scrolling form: the first character moved to the end.
QString TitleLine(const QString& title, std::int32_t lengthMs);
QString RotateLeft(const QString& text);

// What the scrolling-title tooltip shows: the whole line when it is at most
// 26 characters long, otherwise its scrolling form.
QString ScrollingTitleToShow(const QString& titleText, const QString& scrollText, int lineLength);

}  // namespace tonaro::ui
