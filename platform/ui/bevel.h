#pragma once
// A thin etched line between groups of tool buttons, or across a dialog
// between its parts.
#include "platform/ui/control.h"

namespace ui {

class BevelLine : public Control {
 public:
  // Upright unless `horizontal`: the line runs along the control's length
  // whatever bounds it is given.
  explicit BevelLine(Control& parent, bool horizontal = false);
};

}  // namespace ui
