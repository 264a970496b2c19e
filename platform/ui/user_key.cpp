// Keys pressed as the user presses them, for the scripted interaction of
// tests and for windows that forward a key to one of their controls.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/control.h"

namespace ui {

void Control::UserKey(int virtual_key) {
  int key = 0;
  switch (virtual_key) {
    case kKeyEscape: key = Qt::Key_Escape; break;
    case kKeyReturn: key = Qt::Key_Return; break;
    case kKeyDelete: key = Qt::Key_Delete; break;
    default: return;
  }
  QWidget* widget = Widget();
  if (!widget) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

}  // namespace ui
