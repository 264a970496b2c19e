#pragma once
// Where the pointer is over the scene, shown in the status bar's first two
// panels, as Lumora and its web control show it.
#include "platform/ui/status_bar.h"

namespace optics {

// "X:120" and "Y:45" in the first two panels: the pointer's position in the
// scene's pixels.
void ShowPointerPosition(ui::StatusBar& bar, int x, int y);

}  // namespace optics
