#pragma once
// Makes any control answer a click: a label that opens a chooser when
// clicked, say. The catcher must live no longer than the control.
#include <functional>
#include <memory>

#include "platform/ui/control.h"

namespace ui {

class ClickCatcher {
 public:
  explicit ClickCatcher(Control& control);
  ~ClickCatcher();
  ClickCatcher(const ClickCatcher&) = delete;
  ClickCatcher& operator=(const ClickCatcher&) = delete;

  // A left click released over the control (ignored while it is disabled),
  // as the user's or from a test.
  void Click();
  std::function<void()> on_click;

 private:
  struct Filter;
  Control& control_;
  std::unique_ptr<Filter> filter_;
};

}  // namespace ui
