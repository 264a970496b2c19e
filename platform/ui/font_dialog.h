#pragma once
// The font dialog: shows `font` at its size and style in the face it is
// drawn in and, when the user confirms, leaves there what the user changed
// of it (face, size, style bits; see ApplyFontPick): confirmed unchanged, the
// font is as it was, field for field. Tests and headless tools replace what
// Execute does with a script.
#include <functional>

#include "platform/gfx/canvas.h"

namespace ui {

class FontDialog {
 public:
  gfx::Font font;
  // true when a font was chosen.
  bool Execute();

  // Replaces the real dialog (nullptr restores it).
  static void SetScript(std::function<bool(gfx::Font&)> script);
};

}  // namespace ui
