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

// The folder every box that saves something of the lesson at
// `experiment_file` opens in: the lesson's own, from the root (a lesson named
// by a relative path, `Torvane t200/lesson.exp`, is where that path led from
// the folder the program was started in, which a box would otherwise open
// in, or the folder of the last name a box was given). The current folder
// for a lesson never saved.
std::string SaveBoxFolder(const std::string& experiment_file);

}  // namespace mech
