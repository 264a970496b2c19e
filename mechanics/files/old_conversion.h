#pragma once
// Bringing an experiment read from an older generation to the state the
// current editor would have produced: moving objects switched on, every
// element named by its kind word and number, given the kind's attribute
// record and registered with the variables its property dialog lists.
#include <string>

#include "mechanics/model/tables.h"

namespace mech {

class Model;

// The attribute record an element gets when it is converted (or, for nails
// and pulleys, created): the kind's default look, enabled and visible, in
// the main window's note font.
SUB_STRUCT DefaultAttributes(int element_kind, const std::string& name);

void make_name_in_old_version(Model& model);

// The element dialogs take part in the conversion once they exist: the hook
// runs the OK handler of the kind's dialog, unshown, on slot `slot` (its
// checks and normalisations), and answers whether it accepted the values.
// An element whose values are refused keeps its name and attribute record
// but gets no variables. Without a hook the values are taken as they are.
using ConvertElementHook = bool (*)(Model& model, int element_kind, int slot);
void SetConvertElementHook(ConvertElementHook hook);

}  // namespace mech
