#pragma once
// A scroll box: a container whose children may be larger than it; scroll
// bars appear when they are.
#include <functional>

#include "platform/ui/control.h"

namespace ui {

class ScrollBox : public Control {
 public:
  explicit ScrollBox(Control& parent);
  ~ScrollBox() override;
  QWidget* ChildArea() const override;
  // The size of the scrolled area (the children's extent).
  void SetContentSize(int width, int height);
  int ContentWidth() const;
  int ContentHeight() const;
  void SetDoubleBuffered(bool on) { double_buffered_ = on; }
  bool DoubleBuffered() const { return double_buffered_; }
  // A vertical scroll bar always, a horizontal one never.
  void SetVerticalOnly();
  int ScrollPosition() const;
  // Clamped to the scrollable range.
  void SetScrollPosition(int position);

  // A wheel notch over the box: down (towards the user) or up. Without a
  // handler the box scrolls as the toolkit does.
  std::function<void(bool& handled)> on_mouse_wheel_down;
  std::function<void(bool& handled)> on_mouse_wheel_up;
  void HandleWheel(int delta, bool& handled);

 private:
  QWidget* content_ = nullptr;
  bool double_buffered_ = false;
};

// Size of the primary screen in pixels (the offscreen platform's in tests).
int ScreenWidth();
int ScreenHeight();

}  // namespace ui
