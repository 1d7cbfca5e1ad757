#pragma once

#include <QColor>

namespace tonaro::ui {

// The few colours the window is built from.
inline constexpr QRgb kBackgroundRgb = 0xF4F4F4;  // window background
inline constexpr QRgb kAccentRgb = 0xDDDDDD;      // accent grey
inline constexpr QRgb kMiddleGreyRgb = 0xCCCCCC;
inline constexpr QRgb kDarkGreyRgb = 0x737373;
inline constexpr QRgb kSilverRgb = 0xC0C0C0;
inline constexpr QRgb kTealRgb = 0x008080;
inline constexpr QRgb kBevelLightRgb = 0xFFFFFF;
inline constexpr QRgb kBevelShadowRgb = 0xA0A0A0;

inline QColor Rgb(QRgb rgb) { return QColor::fromRgb(rgb); }

}  // namespace tonaro::ui
