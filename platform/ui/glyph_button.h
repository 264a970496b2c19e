#pragma once
// A tool button too narrow for its caption: it shows only its picture, and
// the caption, kept, becomes its tool tip when it has no hint of its own.
#include "platform/gfx/bitmap.h"

namespace ui {

class SpeedButton;

void ShowGlyphOnly(SpeedButton& button, const gfx::Bitmap& glyph);

}  // namespace ui
