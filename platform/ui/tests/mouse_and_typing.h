#pragma once
// The user's mouse and keyboard on a window's real controls, as the window
// system delivers them: a press and release of a button at a point of the
// control, and text typed key by key over what a field holds.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <cctype>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/tests/key_press.h"

inline void ClickAt(ui::Control& control, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = control.Widget();
  const QPointF at(x, y);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// A click in the middle of the control (a button).
inline void Click(ui::Control& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }

// Selects what the field holds (Ctrl+A) and types ASCII text over it.
inline void TypeOver(ui::Control& field, const std::string& text) {
  PressKey(field, Qt::Key_A, Qt::ControlModifier);
  for (char c : text) {
    // Qt's key codes of printable ASCII are the characters' upper-case codes.
    const auto key = static_cast<Qt::Key>(std::toupper(static_cast<unsigned char>(c)));
    const QString typed(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(field.Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(field.Widget(), &release);
  }
}
