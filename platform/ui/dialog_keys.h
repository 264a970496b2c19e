#pragma once
// Enter and Escape on a dialog window, as every desktop dialog answers them:
// Enter confirms and Escape cancels, unless the control that has the focus
// takes the key itself (a multi-line text takes Enter for a new line, an
// open drop-down list takes Escape to close). The keys must live no longer
// than the form.
#include <functional>
#include <memory>

#include "platform/ui/form.h"

namespace ui {

class DialogKeys {
 public:
  explicit DialogKeys(Form& form);
  ~DialogKeys();
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;

  std::function<void()> on_enter;
  std::function<void()> on_escape;

 private:
  struct Filter;
  Form& form_;
  std::unique_ptr<Filter> filter_;
};

}  // namespace ui
