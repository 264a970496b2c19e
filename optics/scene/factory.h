#pragma once
// The class factory of the optics document: a new object for a stored class
// name (exact, case-sensitive), or none for a name it does not know.
#include <string>
#include <vector>

#include "optics/scene/draw_object_unit.h"

namespace optics {

class OpticsScene;

// Made on the scene's canvas with the scene's axis origin; not yet listed.
ObjectPtr CreateObjectByClassName(OpticsScene& scene, const std::string& name);
// The class names the factory makes, in the order it tests them.
const std::vector<std::string>& KnownClassNames();

}  // namespace optics
