#pragma once
// Colour values as the experiment files store them: 0x00BBGGRR, red in the
// lowest byte. Pixels in memory are the other way round (blue first); code
// that compares a pixel with a colour goes through these helpers.
#include <cstdint>

namespace gfx {

using Color = uint32_t;

constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetR(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GetG(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetB(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// The named colours, with the values stored files give them (0x00BBGGRR).
constexpr Color clBlack = 0x000000;
constexpr Color clMaroon = 0x000080;
constexpr Color clGreen = 0x008000;
constexpr Color clOlive = 0x008080;
constexpr Color clNavy = 0x800000;
constexpr Color clPurple = 0x800080;
constexpr Color clTeal = 0x808000;
constexpr Color clGray = 0x808080;
constexpr Color clSilver = 0xC0C0C0;
constexpr Color clRed = 0x0000FF;
constexpr Color clLime = 0x00FF00;
constexpr Color clYellow = 0x00FFFF;
constexpr Color clBlue = 0xFF0000;
constexpr Color clFuchsia = 0xFF00FF;
constexpr Color clAqua = 0xFFFF00;
constexpr Color clCyan = clAqua;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clMoneyGreen = 0xC0DCC0;
constexpr Color clSkyBlue = 0xF0CAA6;
constexpr Color clCream = 0xF0FBFF;
constexpr Color clMedGray = 0xA4A0A0;
constexpr Color clDkGray = clGray;
constexpr Color clLtGray = clSilver;
// Not colours but markers: "no colour" and "the default of the context".
constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clDefault = 0x20000000;
// System colours carry 0x80 in the top byte and the system index below;
// ColorToRgb turns them into the classic desktop scheme's values.
constexpr Color clScrollBar = 0x80000000;
constexpr Color clBackground = 0x80000001;
constexpr Color clWindow = 0x80000005;
constexpr Color clWindowText = 0x80000008;
constexpr Color clBtnFace = 0x8000000F;
constexpr Color clBtnShadow = 0x80000010;
constexpr Color clGrayText = 0x80000011;
constexpr Color clBtnText = 0x80000012;
constexpr Color clHighlight = 0x8000000D;
constexpr Color clHighlightText = 0x8000000E;
constexpr Color clInfoBk = 0x80000018;

// Pixel value returned for a position outside a bitmap.
constexpr Color kInvalidColor = 0xFFFFFFFF;

// A plain 0x00BBGGRR value: system colours resolved, other high bits dropped.
Color ColorToRgb(Color c);

}  // namespace gfx
