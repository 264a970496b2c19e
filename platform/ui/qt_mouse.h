#pragma once
// Private to the UI layer: the toolkit's mouse events in our terms.
#include <QCursor>
#include <QMouseEvent>

#include "platform/ui/mouse.h"

namespace ui::detail {

MouseButton ToButton(Qt::MouseButton button);
// Modifier keys and the buttons held while the event happened.
ShiftState ToShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
Qt::CursorShape ToCursorShape(Cursor cursor);

}  // namespace ui::detail
