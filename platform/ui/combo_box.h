#pragma once
// A drop-down list: items chosen by index, -1 when none is chosen.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class ComboBox : public Control {
 public:
  explicit ComboBox(Control& parent);
  void Clear();
  void AddItem(const std::string& text);
  void SetItems(const std::vector<std::string>& items);
  int Count() const;
  std::string Item(int i) const;
  int ItemIndex() const;
  // -1 or an index outside the list leaves no item chosen; no handler runs.
  void SetItemIndex(int index);
  // The user's choice of item `index`: the list changes, then on_change runs.
  void Select(int index);
  std::function<void()> on_change;
};

}  // namespace ui
