#pragma once
// A scroll box: a container whose children may be larger than it; scroll
// bars appear when they are.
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

 private:
  QWidget* content_ = nullptr;
  bool double_buffered_ = false;
};

// Size of the primary screen in pixels (the offscreen platform's in tests).
int ScreenWidth();
int ScreenHeight();

}  // namespace ui
