// The pictures whose frame is the state of a contact: the two switches,
// the relay, and the primary cell that a click turns from fresh to used.
#include "circuit/engine/devices.h"
#include "circuit/engine/message_media.h"
#include "circuit/engine/switches.h"
#include "circuit/pictures/component_pictures.h"
#include "circuit/pictures/device_drawing.h"
#include "circuit/pictures/drawing.h"

namespace circuit {

// -------------------------------------------------------------- Single_Switch

void Single_Switch::ClickAt(MouseButton, int x, int y) {
  if (HitTest(x, y)) NextFrame(1);
}

// The step asked for is ignored. The model is toggled first and its new state picks the direction:
// +1 when now closed, -1 when now open.
void Single_Switch::NextFrame(int) {
  auto* contact = dynamic_cast<Twain_Joint*>(GetModel());
  if (contact == nullptr) return;
  const bool closed = ToggleSingleSwitch(*contact, false);
  Graphics_Entity::NextFrame(closed ? 1 : -1);
  NotifyRecompute(contact);
}

// -------------------------------------------------------------- Double_Switch

void Double_Switch::ClickAt(MouseButton, int x, int y) {
  // Without terminals both points below would be the picture's own position, and the distances
  // could not choose a side.
  if (!HitTest(x, y) || TerminalCount() == 0) return;
  const gfx::Point first = TerminalPoint(1);
  const gfx::Point last = TerminalPoint(TerminalCount());
  const double to_first = PointDistance(x, y, first.x, first.y);
  const double to_last = PointDistance(x, y, last.x, last.y);
  // The nearer outer terminal decides: 10 from the first and 60 from the last gives -1. A tie
  // gives 1.
  NextFrame(to_first >= to_last ? 1 : -1);
}

void Double_Switch::NextFrame(int step) {
  auto* model = dynamic_cast<Multi_Joint*>(GetModel());
  // The model may refuse the throw; the frame then stays too, so picture and contact agree.
  if (model == nullptr || !ThrowDoubleSwitch(*model, step, false)) return;
  Graphics_Entity::NextFrame(step);
  NotifyRecompute(model);
}

// ------------------------------------------------------------------- G_Relay

void G_Relay::Draw(gfx::Canvas& canvas) {
  if (const auto* relay = dynamic_cast<const Relay*>(GetModel())) {
    // The frame is worked out from the model at each drawing, so nothing is stored here. A coil
    // current equal to the pull-in current already shows frame 1.
    ShowViewFrame(*this, relay->GetPullInCurrent() > relay->CoilCurrent() ? 0 : 1);
  }
  Graphics_Entity::Draw(canvas);
}

// -------------------------------------------------------------- G_OriBattery

void G_OriBattery::ClickAt(MouseButton button, int x, int y) {
  const auto [lx, ly] = OnPicture(x, y);
  const bool inside =
      lx >= click_rect.left && lx < click_rect.right && ly >= click_rect.top && ly < click_rect.bottom;
  auto* cell = dynamic_cast<Twain_Joint*>(GetModel());
  if (!inside || cell == nullptr) {
    // Only clicks outside the rectangle, or without a cell, reach the ordinary hit test; a click
    // that turns the cell leaves the selection alone.
    Graphics_Entity::ClickAt(button, x, y);
    return;
  }
  fresh = !fresh;
  // Both EMFs are negative, so the poles stay where they are; the used cell is weaker and has
  // twice the resistance.
  cell->SetEmf(fresh ? -1.5 : -1.2);
  cell->SetResistance(fresh ? 0.1 : 0.2);
  NotifyRecompute(cell);
}

void G_OriBattery::Draw(gfx::Canvas& canvas) {
  // Frame 1 is the fresh cell in the picture view; the symbol view shows frame 0 in either state.
  ShowViewFrame(*this, !IsSymbolView() && fresh ? 1 : 0);
  Graphics_Entity::Draw(canvas);
}

Graphics_Impl* G_OriBattery::Clone() const {
  auto* copy = CopyAs<G_OriBattery>();
  copy->fresh = fresh;
  return copy;
}

}  // namespace circuit
