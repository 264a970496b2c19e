#pragma once
// A click on a control as the user's mouse gives it: a press and a release
// at a point of the control, delivered to its widget.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/control.h"

inline void ClickAt(ui::Control& control, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = control.Widget();
  const QPointF local(x, y), global = w->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// In the middle of the control, where a user clicks a button.
inline void Click(ui::Control& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }
