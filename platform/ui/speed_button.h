#pragma once
// A flat tool button. Buttons of one parent with the same non-zero group
// index behave as a group: at most one is down; with AllowAllUp a down
// button goes up when clicked again.
#include <functional>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/ui/control.h"

namespace ui {

class SpeedButton : public Control {
 public:
  explicit SpeedButton(Control& parent);
  ~SpeedButton() override;

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetFont(const gfx::Font& font);
  // The picture above the caption; its bottom-left colour is transparent.
  void SetGlyph(const gfx::Bitmap& glyph);
  void SetGroupIndex(int index) { group_index_ = index; }
  int GroupIndex() const { return group_index_; }
  void SetAllowAllUp(bool allow) { allow_all_up_ = allow; }
  bool AllowAllUp() const { return allow_all_up_; }
  void SetDown(bool down);
  bool Down() const { return down_; }
  void SetFlat(bool flat);

  // What a click does: the group state changes, then on_click runs.
  void Click();
  std::function<void()> on_click;

 private:
  std::string caption_;
  int group_index_ = 0;
  bool allow_all_up_ = false;
  bool down_ = false;
};

}  // namespace ui
