#pragma once
// What binding an experiment into a player puts into its payload when it is
// given no pictures: the frames of our own set that the experiment's
// component types show, each once.
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/documents/payload.h"

namespace circuit {

std::vector<NamedPicture> BuiltInPicturesFor(const ExperimentText& text);

}  // namespace circuit
