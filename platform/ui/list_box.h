#pragma once
// A list of text rows; one row at a time is selected (or none, -1).
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class ListBox : public Control {
 public:
  explicit ListBox(Control& parent);
  ~ListBox() override;

  void Clear();
  void Add(const std::string& text);
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Item(int i) const { return items_[i]; }
  // The width the box needs to show its widest row whole beside a vertical
  // scroll bar, frame included.
  int WidthForRows() const;
  // The selected row, -1 when none is.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // What a user's click and double-click do: the row is selected, then the
  // handler runs. A click outside the rows selects nothing.
  void Click(int index);
  void DblClick(int index);
  std::function<void()> on_click;
  std::function<void()> on_dbl_click;

 private:
  std::vector<std::string> items_;
};

}  // namespace ui
