#pragma once
// The element kinds the parameter-adjustment dialog offers, and the names
// it lists for each.
#include <span>
#include <string>
#include <vector>

#include "mechanics/model/model.h"

namespace mech::edit {

struct AdjustRow {
  const char* text;
  int kind;  // ElementKind the adjustment selects
};
std::span<const AdjustRow> AdjustRows();
// The names of the elements of row `row`, in table order (row i of the list
// is record i of its table).
std::vector<std::string> AdjustableNames(const Model& model, int row);

}  // namespace mech::edit
