#pragma once
// A container whose children scroll vertically inside it; there is no
// horizontal scroll bar.
#include <functional>

#include "platform/ui/control.h"

namespace ui {

class ScrollBox : public Control {
 public:
  explicit ScrollBox(Control& parent);
  // Height of the scrolled area the children are laid out in.
  void SetContentHeight(int height);
  int ContentHeight() const;
  int ScrollPosition() const;
  // Clamped to the scrollable range.
  void SetScrollPosition(int position);
  QWidget* ChildArea() const override;

  // A wheel notch over the box: down (towards the user) or up. Without a
  // handler the box scrolls as the toolkit does.
  std::function<void(bool& handled)> on_mouse_wheel_down;
  std::function<void(bool& handled)> on_mouse_wheel_up;
  void HandleWheel(int delta, bool& handled);

 private:
  QWidget* content_ = nullptr;
};

}  // namespace ui
