#pragma once
// The mouse as the user works it, sent as the toolkit's own events to the
// real widgets of a window: the handlers run as they do under a real pointer.
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

#include <vector>

#include "platform/ui/control.h"

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The pointer comes to the first point, the button goes down there, the
// moves go through the others with it held, and it comes up at the last.
inline void MouseDrag(QWidget* w, const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseMove, path.front(), Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, path.front(), button, button);
  for (size_t i = 1; i < path.size(); ++i) SendMouse(w, QEvent::MouseMove, path[i], Qt::NoButton, button);
  SendMouse(w, QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton);
}
inline void MouseDrag(ui::Control& control, const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton) {
  MouseDrag(control.Widget(), path, button);
}

// A press and a release at a point of the control, with no move before.
inline void ClickAt(ui::Control& control, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* w = control.Widget();
  SendMouse(w, QEvent::MouseButtonPress, QPoint(x, y), button, button);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(x, y), button, Qt::NoButton);
}

// In the middle of the control, where a user clicks a button.
inline void Click(ui::Control& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }
