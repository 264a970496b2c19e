#pragma once
// The mouse as the user works it, sent as the toolkit's own events to the
// real widgets of a window: the handlers run as they do under a real pointer.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/control.h"
#include "platform/ui/speed_button.h"

// The left button pressed and released at (x, y) of a widget, after the
// mouse came there.
inline void Click(QWidget* w, int x, int y) {
  const QPointF at(x, y), global = w->mapToGlobal(at);
  QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}
inline void Click(ui::Control& control, int x, int y) { Click(control.Widget(), x, y); }
inline void Click(ui::SpeedButton& button) { Click(button, button.Width() / 2, button.Height() / 2); }

// A drag from one point of a control to another with the left button.
inline void Drag(ui::Control& control, int x1, int y1, int x2, int y2) {
  QWidget* w = control.Widget();
  const QPointF from(x1, y1), to(x2, y2);
  QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

