// Presses on a label, for labels that stand for links.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/qt_mouse.h"

namespace ui {

namespace {

// Holds a pointer to the label's handler, not a copy, so a handler set later is used from the next
// press on.
class PressFilter : public QObject {
 public:
  PressFilter(QObject* parent, std::function<void(MouseButton, ShiftState, int, int)>* handler)
      : QObject(parent), handler_(handler) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // With an empty handler the press passes on to the label as usual.
    if (event->type() == QEvent::MouseButtonPress && *handler_) {
      auto* e = static_cast<QMouseEvent*>(event);
      const MouseButton button = detail::ToButton(e->button());
      const ShiftState shift = detail::ToShift(e->modifiers(), e->buttons());
      const QPoint p = e->position().toPoint();
      Application::Guarded([&] { (*handler_)(button, shift, p.x(), p.y()); });
      // Ends the press here. Qt runs the filter installed last first, so the one from WatchMouse
      // does not see it and on_mouse_down is not run.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(MouseButton, ShiftState, int, int)>* handler_;
};

}  // namespace

void Label::SetOnMouseDown(std::function<void(MouseButton, ShiftState, int x, int y)> handler) {
  const bool first = !on_mouse_down_;
  on_mouse_down_ = std::move(handler);
  // Replacing one handler by another needs no second filter, as the one in place reads the same
  // member.
  if (!first || !on_mouse_down_) return;
  Widget()->installEventFilter(new PressFilter(Widget(), &on_mouse_down_));
  Widget()->setCursor(Qt::PointingHandCursor);
}

}  // namespace ui
