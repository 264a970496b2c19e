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
// runs the OK handler of the kind's dialog, unshown, on slot `slot`, for its
// normalisations. Values it refuses stay as the file has them, unspoken (no
// dialog is on the screen to say it of), as without a hook; either way the
// element is registered with the variables of its kind, so that the window
// and the tool, which install the same hook, convert a file alike.
using ConvertElementHook = void (*)(Model& model, int element_kind, int slot);
void SetConvertElementHook(ConvertElementHook hook);

}  // namespace mech
