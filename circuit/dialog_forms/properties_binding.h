#pragma once
// The board's properties command, about box and annotation dialogs put
// into the hooks the board and the scene leave for them: the current
// element picked by the scene, undo entries in the scene's history, the
// dialogs shown by the player's windows.
#include "circuit/dialog_forms/properties_windows.h"
#include "circuit/edit/board_input.h"
#include "circuit/edit/create_at.h"

namespace circuit {

void BindProperties(PropertiesWindows& windows, TManager& manager, BoardInput& board);

// A text or a curve placed on the board is made in its dialog's window,
// with the variables the lists may show.
CreateAtHooks AnnotationCreation(PropertiesWindows& windows, TManager& manager);

}  // namespace circuit
