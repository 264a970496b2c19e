#pragma once
// Putting components and wires on the board from code (the tools, the
// benchmarks and scenes built in tests): a component of a catalogue type
// over a given element, with its leads and frames, and a wire between two
// terminals. The manager's resource lines and frame cache must be set.
#include <vector>

#include "circuit/pictures/graphics_entity.h"
#include "circuit/pictures/graphics_line.h"
#include "circuit/scene/manager.h"

namespace circuit {

// The picture of the type with its top-left corner at (x, y) in the chosen
// view, bound to `model`; both go to the manager, and the model takes the
// type. Null (and the model left to the caller) for a code that names no
// type or when the manager lacks its resources; FrameLoadError when a frame
// cannot be read.
Graphics_Entity* PlaceComponent(TManager& manager, ComponentType code, Circuit_Impl* model, int x, int y,
                                bool symbol_view = false);

// A wire from terminal `from_terminal` of one component to `to_terminal` of
// another, through the bend points, straight or curved; its element and its
// picture go to the manager, and both components carry its ends. Null when
// either terminal does not exist.
Graphics_Line* JoinTerminals(TManager& manager, Graphics_Entity& from, int from_terminal, Graphics_Entity& to,
                             int to_terminal, const std::vector<gfx::Point>& bends = {}, bool curve = false);

}  // namespace circuit
