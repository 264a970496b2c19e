#pragma once
// A thin etched line between groups of tool buttons.
#include "platform/ui/control.h"

namespace ui {

class BevelLine : public Control {
 public:
  explicit BevelLine(Control& parent);
};

}  // namespace ui
