#pragma once
// The picture class of each component type: a new, empty picture of the
// class the catalogue names (a plain component picture for the types that
// only show their frames).
#include <memory>

#include "circuit/engine/circuit_impl.h"
#include "circuit/frames/frame_cache.h"
#include "circuit/pictures/graphics_entity.h"

namespace circuit {

// The sliding rheostat, whose picture is made from its frames.
inline constexpr ComponentType kRheostatType = 14;

// Null for a code that names no type. (The rheostat's comes from
// NewRheostatPicture.)
std::unique_ptr<Graphics_Entity> NewComponentPicture(ComponentType code);
// The rheostat's picture over the type's frames in the cache (its body and
// slider in each view), which it draws its slider on; it adds no frames
// to the picture's lists itself.
std::unique_ptr<Graphics_Entity> NewRheostatPicture(const FrameCache& frames);

}  // namespace circuit
