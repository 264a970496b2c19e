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
#include "platform/ui/tests/mouse_click.h"

// Exported by Qt's GUI library: hands a key to the shortcut map first, as
// the window system's key path does (Qt's own test library calls it so).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace circuit::testing {

using ::MouseDrag;
using ::SendMouse;

inline void MouseClick(ui::Control& control, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  MouseDrag(control, {at}, button);
}

// A click on an item of a popup menu that is open.
inline bool ClickMenuItem(ui::PopupMenu& menu, ui::MenuItem& item) {
  QMenu* m = menu.Menu();
  if (m == nullptr || !m->isVisible()) return false;
  const QPoint at = m->actionGeometry(item.Action()).center();
  MouseDrag(m, {at});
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
