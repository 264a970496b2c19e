#pragma once
// What the switch pictures do to their models when they step: a single
// switch closes or opens its contact, a double-throw switch moves between
// its left (terminal 1's contact closed), middle and right (terminal 3's
// contact closed) positions. Each change asks for a new solution.
#include "circuit/engine/multi_joint.h"
#include "circuit/engine/twain_joint.h"

namespace circuit {

// Closed (ClosedResistance) becomes open, anything else closed. Returns
// true when the contact is closed afterwards. A picture that shows the new
// state first asks for the recompute itself (request_recompute false).
bool ToggleSingleSwitch(Twain_Joint& contact, bool request_recompute = true);

// A step towards terminal 1 (direction below 1 from the middle, negative
// otherwise) or towards terminal 3; false when the switch is already at that
// end and nothing changed.
bool ThrowDoubleSwitch(Multi_Joint& model, int direction, bool request_recompute = true);

}  // namespace circuit
