// The swatches' colour choice, the one step of the dialog engines that opens
// a window. In a file of its own so that what links the engines without
// their views (torvane-tool converting an older file) links no window code.
#include "mechanics/dialogs/dialog_pieces.h"
#include "mechanics/dialogs/element_dialog.h"
#include "platform/ui/color_dialog.h"

namespace mech {

bool Swatch::Choose(bool preset) {
  ui::ColorDialog dialog;
  if (preset) dialog.color = color;
  if (!dialog.Execute()) return false;
  color = dialog.color;
  return true;
}

void ElementDialog::ChooseColour(const std::string& id) { swatch[id].Choose(); }

}  // namespace mech
