#pragma once
// Bringing an experiment read from an older generation to the state the
// current editor would have produced: moving objects switched on, every
// element named by its kind word and number, given the kind's attribute
// record and registered with the variables its property dialog lists.
namespace mech {

class Model;

void make_name_in_old_version(Model& model);

}  // namespace mech
