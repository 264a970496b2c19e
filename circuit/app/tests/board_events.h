#pragma once
// What a user's mouse and keyboard send to the player's window, as Qt
// delivers them: presses, moves and releases on the board's widget, clicks
// on an open menu's item, and keys that reach a menu item's shortcut first
// the way the keyboard's do.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/menu.h"

// Exported by Qt's GUI library: hands a key to the shortcut map first, as
// the window system's key path does (Qt's own test library calls it so).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace circuit::testing {

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A press at the first point, the moves through the others with the button
// held, and the release at the last.
inline void MouseDrag(ui::Control& control, const std::vector<QPoint>& path,
                      Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = control.Widget();
  SendMouse(w, QEvent::MouseMove, path.front(), Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, path.front(), button, button);
  for (size_t i = 1; i < path.size(); ++i) SendMouse(w, QEvent::MouseMove, path[i], Qt::NoButton, button);
  SendMouse(w, QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton);
}

inline void MouseClick(ui::Control& control, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  MouseDrag(control, {at}, button);
}

// A click on an item of a popup menu that is open.
inline bool ClickMenuItem(ui::PopupMenu& menu, ui::MenuItem& item) {
  QMenu* m = menu.Menu();
  if (m == nullptr || !m->isVisible()) return false;
  const QPoint at = m->actionGeometry(item.Action()).center();
  SendMouse(m, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  SendMouse(m, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(m, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  return true;
}

// A key pressed and released on the widget; a menu item's shortcut takes it
// first, as it would from the keyboard.
inline void TypeKey(QWidget* w, Qt::Key key) {
  if (qt_sendShortcutOverrideEvent(w, 0, key, Qt::NoModifier)) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

}  // namespace circuit::testing
