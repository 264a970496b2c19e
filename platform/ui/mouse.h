#pragma once
// Mouse buttons and the shift state that mouse events carry, as the bits the
// labs' mouse handlers test.
namespace ui {

enum class MouseButton { Left, Right, Middle };

using ShiftState = unsigned;
inline constexpr ShiftState kShift = 1;
inline constexpr ShiftState kAlt = 2;
inline constexpr ShiftState kCtrl = 4;
inline constexpr ShiftState kLeft = 8;
inline constexpr ShiftState kRight = 16;
inline constexpr ShiftState kMiddle = 32;
inline constexpr ShiftState kDouble = 64;

// SizeNS: the up-and-down arrows over something that moves vertically.
enum class Cursor { Default, Arrow, Cross, HourGlass, HandPoint, SizeAll, IBeam, SizeNS };

}  // namespace ui
