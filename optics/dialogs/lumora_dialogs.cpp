/*
 * Builds the dialog model first, since the sheet's form binds to it, and calls on_applied, when
 * set, after a confirmed sheet.
 */
#include "optics/dialogs/lumora_dialogs.h"

namespace optics {

LumoraPropertyDialogs::LumoraPropertyDialogs(ui::Form& main_window, OpticsScene& scene)
    : model(scene),
      ShowPropertiesFrm(&main_window, model, StringEditFrm),
      StringEditFrm(&main_window) {}

int LumoraPropertyDialogs::ShowProperties() {
  const int result = ShowPropertiesFrm.ShowSheet();
  if (result == ui::kMrOk && on_applied) on_applied();
  return result;
}

}  // namespace optics
