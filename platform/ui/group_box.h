#pragma once
// A group box: a frame with its caption in the top edge, holding controls
// that belong together. Children are placed relative to its top-left
// corner, so the caption takes the first rows.
#include <string>

#include "platform/ui/control.h"

namespace ui {

class GroupBox : public Control {
 public:
  explicit GroupBox(Control& parent);
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
};

}  // namespace ui
