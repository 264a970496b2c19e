#pragma once
// The two dialogs of the optics window, made once after it as the program
// starts: the property dialog over the window's scene and its text editor.
// The player has no command that shows them; ShowProperties is the one a
// caller that offers the sheet uses.
#include <functional>

#include "optics/dialogs/property_dialog.h"
#include "optics/dialogs/property_dialog_view.h"

namespace optics {

class LumoraPropertyDialogs {
 public:
  LumoraPropertyDialogs(ui::Form& main_window, OpticsScene& scene);

  PropertyDialog model;
  TShowPropertiesFrm ShowPropertiesFrm;
  TStringEditFrm StringEditFrm;
  // Runs after a confirmed sheet repainted the scene (the window shows the
  // drawing again).
  std::function<void()> on_applied;

  // The sheet of the first selected object, or of the page; the modal
  // result.
  int ShowProperties();
};

}  // namespace optics
