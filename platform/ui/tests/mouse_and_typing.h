#pragma once
// The user's mouse and keyboard on a window's real controls, as the window
// system delivers them: a press and release of a button at a point of the
// control, and text typed key by key over what a field holds.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <cctype>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/tests/key_press.h"
#include "platform/ui/tests/mouse_click.h"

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
