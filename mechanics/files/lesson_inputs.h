#pragma once
// The files a lesson's commands read besides the lesson's own bytes, which
// no output of theirs may take the place of.
#include <string>
#include <vector>

#include "mechanics/files/output_checks.h"

namespace mech {

class Model;

// What a lesson's commands read, which none of them writes over: of the
// lesson at `experiment_file` (empty for a lesson never saved) the file
// itself, first; the bitmap a 2.00 file takes its background from
// (BackgroundBesidePath), under any letter case, while the file is one; the
// sound files its programs play, found beside it; and the player template
// beside the program, which 编译 copies. Every command and dialog that writes
// a file refuses these in one wording (ReportRefusedOutput).
std::vector<CommandInput> LessonInputs(const Model& model, const std::string& experiment_file);

}  // namespace mech
