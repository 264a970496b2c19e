#pragma once
// Row helpers the property sheets of every scene class share: positions show
// and take axis coordinates of the object's scene; a refused row shows its
// message and gives false, the target keeping its value.
#include <initializer_list>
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
// The rows "X<i>", "Y<i>" of each point, all x rows before the y rows, each
// applied whatever the ones before it gave; a refusal names the row in lower
// case ("x2,…").
bool ApplyPoints(const DrawObjectUnit& o, const PropertyList& list, std::initializer_list<BaseDataStruct*> points);
// A decimal number row.
bool ApplyFloat(const PropertyList& list, const char* key, float& target, const char* message);

}  // namespace optics
