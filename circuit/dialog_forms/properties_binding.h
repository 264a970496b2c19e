#pragma once
// The board's properties command, about box and annotation dialogs put
// into the hooks the board and the scene leave for them: the current
// element picked by the scene, undo entries in the scene's history, the
// dialogs shown by the player's windows.
#include "circuit/dialog_forms/properties_windows.h"
#include "circuit/edit/board_input.h"

namespace circuit {

void BindProperties(PropertiesWindows& windows, TManager& manager, BoardInput& board);

}  // namespace circuit
