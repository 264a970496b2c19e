#pragma once
// What binding an experiment into a player puts into its payload when it is
// given no pictures: the frames of our own set that the experiment's
// component types show, each once.
#include <string>
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"

namespace circuit {

// The names of every frame the player reads for the text, each once, in the
// order it reads them: the frames of both views of each component type the
// text holds, every state's (a switch closed, a bulb burnt out) with them,
// since the player loads a type's frames whole at its first component. It
// places nothing the text does not hold, so no other frame is ever read.
std::vector<std::string> FrameNamesReadFor(const ExperimentText& text);

std::vector<NamedPicture> BuiltInPicturesFor(const ExperimentText& text);

}  // namespace circuit
