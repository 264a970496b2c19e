#pragma once
// The files a lesson's commands read besides the lesson's own bytes, which
// no output of theirs may take the place of.
#include <string>
#include <vector>

#include "mechanics/files/output_checks.h"

namespace mech {

class Model;

// What a lesson's commands read of the lesson at `experiment_file` (empty
// for a lesson never saved): the file itself, first; the bitmap beside it
// that a 2.00 file takes its background from, while the file there is one;
// and the sound files its programs play, found beside it.
std::vector<CommandInput> LessonInputs(const Model& model, const std::string& experiment_file);

}  // namespace mech
