#pragma once
// The program variables each element kind publishes, in the order its
// property dialog lists them in its variable grid. The dialogs fill their
// grids from this table, and registering a converted or pasted element turns
// each row into one variable (name = element name + suffix, description =
// element name, a blank, the translated description).
#include <span>
#include <string>

#include "mechanics/model/tables.h"  // IsCircularRegion

namespace mech {

class Model;

struct VariableRow {
  int key;                  // translation key of the description
  const char* description;  // default (Chinese) description
  const char* suffix;       // ".x", ".enable", ...
};

// Header row of the variable grid: moving objects use their own keys.
struct VariableGridHeader {
  VariableRow description;  // "变量说明"
  VariableRow name;         // "变量名"
};
VariableGridHeader VariableGridHeaderFor(int element_kind);

// Rows of one element kind (an ElementKind code: 1 moving object, 2 point
// charge, 3, 5, 6, 7, 12-21). The uniform magnetic field lists other rows
// for a circular region (shape code of magnitude 5 or more). Empty for a
// code that names no element.
std::span<const VariableRow> ElementVariableRows(int element_kind, bool circular_region = false);

// Appends the element's variables, one per row (binding 3, owner and kind
// set). Stops with the overflow message when the table holds 9999; false then.
bool RegisterElementVariables(Model& model, int element_kind, const std::string& element_name,
                              bool circular_region = false);

}  // namespace mech
