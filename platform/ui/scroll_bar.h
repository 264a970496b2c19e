#pragma once
// A horizontal scroll bar used as a value bar (the colour bars of the
// dialogs): range, position and change report as a track bar's.
#include "platform/ui/track_bar.h"

namespace ui {

class ScrollBar : public TrackBar {
 public:
  explicit ScrollBar(Control& parent);
};

}  // namespace ui
