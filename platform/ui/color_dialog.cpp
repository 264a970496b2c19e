/*
 * Asks for a colour through Qt's dialog, or through one script shared by all ColorDialog objects
 * while it is set.
 */
#include "platform/ui/color_dialog.h"

#include <QColorDialog>

#include "platform/ui/qt_font.h"

namespace ui {

namespace {
std::function<bool(gfx::Color&)>& Script() {
  static std::function<bool(gfx::Color&)> script;
  return script;
}
}  // namespace

void ColorDialog::SetScript(std::function<bool(gfx::Color&)> script) { Script() = std::move(script); }

bool ColorDialog::Execute() {
  if (Script()) return Script()(color);
  const QColor chosen = QColorDialog::getColor(detail::ToQColor(color));
  // Cancelling gives an invalid QColor; color then keeps its starting value.
  if (!chosen.isValid()) return false;
  color = gfx::Rgb(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

}  // namespace ui
