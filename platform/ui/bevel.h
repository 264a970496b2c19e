#pragma once
// A thin etched line between groups of tool buttons, or across a dialog
// between its parts.
#include "platform/ui/control.h"

namespace ui {

class BevelLine : public Control {
 public:
  // The line runs along the control's longer side; `horizontal` says which
  // way it runs until bounds are given.
  explicit BevelLine(Control& parent, bool horizontal = false);
};

}  // namespace ui
