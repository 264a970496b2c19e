/*
 * Maps the toolkit's mouse buttons and modifier flags to the UI layer's own values, and its
 * cursors to toolkit shapes, by plain lookups that keep no state.
 */
#include "platform/ui/qt_mouse.h"

namespace ui::detail {

MouseButton ToButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      // Any button not listed, a side button or Qt::NoButton included, comes out as Left.
      return MouseButton::Left;
  }
}

ShiftState ToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  ShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= kShift;
  if (modifiers & Qt::AltModifier) s |= kAlt;
  if (modifiers & Qt::ControlModifier) s |= kCtrl;
  // Held buttons share one bit set with the keys: Ctrl during a left drag gives kCtrl | kLeft.
  if (buttons & Qt::LeftButton) s |= kLeft;
  if (buttons & Qt::RightButton) s |= kRight;
  if (buttons & Qt::MiddleButton) s |= kMiddle;
  return s;
}

Qt::CursorShape ToCursorShape(Cursor cursor) {
  switch (cursor) {
    case Cursor::Cross:
      return Qt::CrossCursor;
    case Cursor::HourGlass:
      return Qt::WaitCursor;
    case Cursor::HandPoint:
      return Qt::PointingHandCursor;
    case Cursor::SizeAll:
      return Qt::SizeAllCursor;
    case Cursor::IBeam:
      return Qt::IBeamCursor;
    case Cursor::SizeNS:
      return Qt::SizeVerCursor;
    case Cursor::Default:
    case Cursor::Arrow:
      return Qt::ArrowCursor;
  }
  return Qt::ArrowCursor;
}

}  // namespace ui::detail
