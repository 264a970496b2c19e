#pragma once
// The font dialog: starts at `font` and, when the user confirms, leaves the
// chosen font there (name, character height, style; the colour stays).
// Tests and headless tools replace what Execute does with a script.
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
