#include "platform/ui/dialog_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include "platform/ui/application.h"

namespace ui {

// On the window itself: a key reaches it when the control with the focus
// did not take it (the toolkit hands an unused key on to the parents).
struct DialogKeys::Filter : QObject {
  explicit Filter(DialogKeys& owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != owner_.form_.Widget()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    const std::function<void()>* action = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) action = &owner_.on_enter;
    if (key->key() == Qt::Key_Escape) action = &owner_.on_escape;
    if (action == nullptr || !*action) return false;
    Application::Guarded([action] { (*action)(); });
    return true;
  }
  DialogKeys& owner_;
};

DialogKeys::DialogKeys(Form& form) : form_(form), filter_(std::make_unique<Filter>(*this)) {
  form_.Widget()->installEventFilter(filter_.get());
}

DialogKeys::~DialogKeys() { form_.Widget()->removeEventFilter(filter_.get()); }

}  // namespace ui
