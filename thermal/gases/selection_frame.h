#pragma once
// The red frame that marks a selected picture on the scene: 2 pixels wide, 4
// pixels outside the picture's box. The canvas's pen and brush are left as
// they were.
#include "platform/gfx/canvas.h"

namespace thermal {

void DrawSelectionFrame(gfx::Canvas& canvas, int left, int top, int width, int height);

}  // namespace thermal
