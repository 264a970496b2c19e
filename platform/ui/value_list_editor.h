#pragma once
// A two-column key/value list: the key column is fixed, each value cell is
// typed, read-only, a pick list or has an ellipsis button; a value cell may
// show a colour swatch instead of its text.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "platform/ui/control.h"

namespace ui {

struct ValueListRow {
  std::string key;
  std::string value;
  bool read_only = false;
  bool ellipsis = false;
  std::vector<std::string> picks;  // a pick list when not empty
  std::optional<gfx::Color> swatch;
};

class ValueListEditor : public Control {
 public:
  explicit ValueListEditor(Control& parent);
  ~ValueListEditor() override;

  // Replaces every row.
  void SetRows(const std::vector<ValueListRow>& rows);
  int RowCount() const;
  std::string Key(int row) const;
  // The value as the user left it ("" outside the list).
  std::string Value(int row) const;
  void SetValue(int row, const std::string& value);
  void SetSwatch(int row, std::optional<gfx::Color> colour);
  std::optional<gfx::Color> Swatch(int row) const;
  void SetColWidths(int key_width, int value_width);
  void SetRowHeight(int height);

  // The user types into a value cell or picks from its list.
  void TypeValue(int row, const std::string& value);
  // The user presses a row's ellipsis button.
  void EditButtonClick(int row);
  std::function<void(int row)> on_edit_button;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace ui
