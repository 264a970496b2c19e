/*
 * An event filter on the control's widget turns a left button release into Click(), which runs
 * on_click unless the control is disabled. The filter is installed on construction and removed on
 * destruction, and both steps need the control's widget to exist.
 */
#include "platform/ui/click_catcher.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "platform/ui/application.h"

namespace ui {

struct ClickCatcher::Filter : QObject {
  explicit Filter(ClickCatcher& owner) : owner_(owner) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      owner_.Click();
    }
    // The event is not consumed, so the widget still handles the release itself.
    return false;
  }
  ClickCatcher& owner_;
};

ClickCatcher::ClickCatcher(Control& control) : control_(control), filter_(std::make_unique<Filter>(*this)) {
  control_.Widget()->installEventFilter(filter_.get());
}

ClickCatcher::~ClickCatcher() { control_.Widget()->removeEventFilter(filter_.get()); }

void ClickCatcher::Click() {
  if (!control_.Enabled()) return;
  if (on_click) Application::Guarded([this] { on_click(); });
}

}  // namespace ui
