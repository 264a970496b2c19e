#pragma once
// The picture class of each component type: a new, empty picture of the
// class the catalogue names (a plain component picture for the types that
// only show their frames).
#include <memory>

#include "circuit/engine/circuit_impl.h"
#include "circuit/pictures/graphics_entity.h"

namespace circuit {

// Null for a code that names no type.
std::unique_ptr<Graphics_Entity> NewComponentPicture(ComponentType code);

}  // namespace circuit
