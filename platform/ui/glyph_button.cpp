/*
 * Turns a tool button into one that shows its picture alone; the caption must be set before the
 * call, since the tool tip copies it once.
 */
#include "platform/ui/glyph_button.h"

#include <QToolButton>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/speed_button.h"

namespace ui {

void ShowGlyphOnly(SpeedButton& button, const gfx::Bitmap& glyph) {
  button.SetGlyph(glyph);
  auto* widget = static_cast<QToolButton*>(button.Widget());
  widget->setToolButtonStyle(Qt::ToolButtonIconOnly);
  if (widget->toolTip().isEmpty()) widget->setToolTip(detail::Q(button.Caption()));
}

}  // namespace ui
