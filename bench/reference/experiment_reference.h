#pragma once
// Saving and loading the current experiment format as they stood before the
// work on their speed, for the benchmarks to compare with.
#include <cstdint>
#include <span>
#include <vector>

#include "mechanics/files/experiment_file.h"

namespace mech::reference {

std::vector<uint8_t> WriteExperimentReference(Model& model, const ExperimentMedia& media);
size_t ReadExperiment5Reference(std::span<const uint8_t> file, Model& model, ExperimentMedia& media);

}  // namespace mech::reference
