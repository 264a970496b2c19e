#pragma once
// Private to the UI layer: a stored font as the toolkit's font and colour.
#include <QColor>
#include <QFont>

#include "platform/gfx/canvas.h"

namespace ui::detail {

QFont ToQFont(const gfx::Font& font);
QColor ToQColor(gfx::Color color);

}  // namespace ui::detail
