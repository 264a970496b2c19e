#pragma once
// Row helpers the property sheets of every scene class share: positions show
// and take axis coordinates of the object's scene; a refused row shows its
// message and gives false, the target keeping its value.
#include <string>

#include "optics/properties/property_list.h"
#include "optics/scene/draw_object_unit.h"

namespace optics {

// An integer row of the axis coordinate of a screen coordinate (kind 1 x, 2 y).
PropertyRow AxisRow(const DrawObjectUnit& o, const char* key, float screen, int kind);
// An integer axis coordinate row into a screen coordinate.
bool ApplyAxisInt(const DrawObjectUnit& o, const PropertyList& list, const char* key, int kind, float& target,
                  const std::string& message);
// The same, the message repeating the key and the text typed ("X2=abc,…").
bool ApplyAxisIntEcho(const DrawObjectUnit& o, const PropertyList& list, const std::string& key, int kind,
                      float& target);
// A decimal number row.
bool ApplyFloat(const PropertyList& list, const char* key, float& target, const char* message);

}  // namespace optics
