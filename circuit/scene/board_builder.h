#pragma once
// The board of an experiment text: every component record built into its
// element and its picture (view, labels, quarter turns, lead lengths, zoom
// and, for switches, the frame of their position), every wire record into
// its wire element and its picture resting on the terminals it joins. The
// manager's resource lines and frame cache must be set.
#include <vector>

#include "circuit/documents/experiment_text.h"
#include "circuit/scene/manager.h"

namespace circuit {

struct BoardOutcome {
  bool ok = true;
  std::vector<ComponentType> unsupported;  // device types the engine does not model yet
};

// Records in text order (a wire after the components it joins). Throws
// FrameLoadError when a frame cannot be read.
BoardOutcome BuildBoard(const ExperimentText& text, TManager& manager, int* id_count, int* column_count);

}  // namespace circuit
