#pragma once
// The mouse as the user works it, sent as the toolkit's own events to the
// real widgets of a window: the handlers run as they do under a real pointer.
#include <QWidget>

#include "platform/ui/control.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tests/mouse_click.h"

// The left button pressed and released at (x, y) of a widget, after the
// mouse came there.
inline void Click(QWidget* w, int x, int y) { MouseDrag(w, {QPoint(x, y)}); }
inline void Click(ui::Control& control, int x, int y) { Click(control.Widget(), x, y); }
inline void Click(ui::SpeedButton& button) { Click(button, button.Width() / 2, button.Height() / 2); }

// A drag from one point of a control to another with the left button, the
// pointer already there.
inline void Drag(ui::Control& control, int x1, int y1, int x2, int y2) {
  QWidget* w = control.Widget();
  SendMouse(w, QEvent::MouseButtonPress, QPoint(x1, y1), Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseMove, QPoint(x2, y2), Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(x2, y2), Qt::LeftButton, Qt::NoButton);
}

