#pragma once
// A horizontal progress bar with a minimum, a maximum and a position.
#include "platform/ui/control.h"

namespace ui {

class ProgressBar : public Control {
 public:
  explicit ProgressBar(Control& parent);  // range 0 to 100, at 0
  void SetRange(int min, int max);
  int Min() const;
  int Max() const;
  int Position() const;
  // Kept within the range.
  void SetPosition(int position);
};

}  // namespace ui
