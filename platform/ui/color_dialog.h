#pragma once
// The colour dialog: starts at `color` and, when the user confirms, leaves
// the chosen colour there. Tests and headless tools replace what Execute
// does with a script.
#include <functional>

#include "platform/gfx/color.h"

namespace ui {

class ColorDialog {
 public:
  gfx::Color color = gfx::clBlack;
  // true when a colour was chosen.
  bool Execute();

  // Replaces the real dialog (nullptr restores it): the script gets the
  // starting colour and answers like the dialog.
  static void SetScript(std::function<bool(gfx::Color&)> script);
};

}  // namespace ui
