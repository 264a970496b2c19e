#pragma once
// A grid of text cells, addressed (column, row) from 0; row 0 is an
// ordinary row the owner fills with headings.
#include <string>

#include "platform/ui/control.h"

namespace ui {

class StringGrid : public Control {
 public:
  explicit StringGrid(Control& parent);
  int ColCount() const;
  int RowCount() const;
  void SetColCount(int count);
  void SetRowCount(int count);
  // Cells outside the grid read as "" and ignore writes.
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  void SetColWidth(int col, int width);
};

}  // namespace ui
