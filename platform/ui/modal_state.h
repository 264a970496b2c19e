#pragma once
// Whether a modal window (a dialog shown modally or a message box) is up.
// Its nested loop goes on idling; work that must wait for the box to go, as
// the circuit player's solving does, asks this first.
namespace ui {

bool ModalWindowOpen();

}  // namespace ui
