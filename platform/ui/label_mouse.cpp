// A label's mouse press: a filter on its widget, so the label itself stays a
// plain text widget.
#include <QEvent>
#include <QLabel>

#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/qt_mouse.h"

namespace ui {

namespace {

class PressFilter : public QObject {
 public:
  PressFilter(Label& owner, QObject* parent) : QObject(parent), owner_(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) owner_.MouseDown();
    return QObject::eventFilter(watched, event);
  }

 private:
  Label& owner_;
};

}  // namespace

void Label::WatchMouse() { Widget()->installEventFilter(new PressFilter(*this, Widget())); }

void Label::MouseDown() {
  if (!Enabled()) return;
  if (on_mouse_down) Application::Guarded([this] { on_mouse_down(); });
}

void Label::SetCursor(Cursor cursor) { Widget()->setCursor(detail::ToCursorShape(cursor)); }

}  // namespace ui
