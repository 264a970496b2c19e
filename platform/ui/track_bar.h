#pragma once
// A horizontal slider with a minimum, a maximum and a position.
#include <functional>

#include "platform/ui/control.h"

class QAbstractSlider;

namespace ui {

class TrackBar : public Control {
 public:
  explicit TrackBar(Control& parent);
  void SetRange(int min, int max);
  int Min() const;
  int Max() const;
  int Position() const;
  // Kept within the range.
  void SetPosition(int position);
  // Runs when the position changes, by the user or by code.
  std::function<void()> on_change;

 protected:
  // Another kind of slider widget (a scroll bar) with the same behaviour.
  TrackBar(QAbstractSlider* slider, Control& parent);
};

}  // namespace ui
