#pragma once
// A key pressed on a control as the user's keyboard would press it: to the
// control, and on to its parents when the control leaves it.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/control.h"

inline void SendKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(w, &release);
}

inline void PressKey(ui::Control& control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendKey(control.Widget(), key, modifiers);
}
