/*
 * Steps switches whose position is held nowhere but in their contacts' resistances, so each call
 * first works out the position from them, then writes the new values and may request a recompute.
 */
#include "circuit/engine/switches.h"

#include "circuit/engine/message_media.h"

namespace circuit {

bool ToggleSingleSwitch(Twain_Joint& contact, bool request_recompute) {
  const bool closing = contact.GetResistance() != ClosedResistance;
  contact.SetResistance(closing ? ClosedResistance : OpenResistance);
  if (request_recompute) NotifyRecompute(&contact);
  return closing;
}

// Every step from an end stops in the middle, so going from left to right takes two calls with
// direction 1. A missing contact part gives false.
bool ThrowDoubleSwitch(Multi_Joint& model, int direction, bool request_recompute) {
  Twain_Joint* left = model.TerminalPart(1);
  Twain_Joint* right = model.TerminalPart(3);
  if (left == nullptr || right == nullptr) return false;
  const bool left_closed = left->GetResistance() == ClosedResistance;
  const bool right_closed = right->GetResistance() == ClosedResistance;
  if (!left_closed && !right_closed) {
    // From the middle, direction 0 counts as left; at either end it opens both contacts.
    left->SetResistance(direction < 1 ? ClosedResistance : OpenResistance);
    right->SetResistance(direction < 1 ? OpenResistance : ClosedResistance);
  } else if (!left_closed) {  // right
    if (direction > 0) return false;
    left->SetResistance(OpenResistance);
    right->SetResistance(OpenResistance);
  } else {  // left
    if (direction < 0) return false;
    left->SetResistance(OpenResistance);
    right->SetResistance(OpenResistance);
  }
  if (request_recompute) NotifyRecompute(&model);
  return true;
}

}  // namespace circuit
