#pragma once
// What a font dialog confirmed means for a stored font, without the dialog.
// A dialog shows a stored font as near as the installed faces allow (an
// uninstalled face as the face it resolves to, a size in whole points, the
// styles that face has), so what it shows is no choice of the user's: only
// what the user changed from it is.
#include <string>

#include "platform/gfx/canvas.h"

namespace ui {

// A font as a font dialog holds one.
struct FontPick {
  std::string family;
  int points = 0;
  unsigned style = 0;  // gfx::FontStyle bits
  friend bool operator==(const FontPick&, const FontPick&) = default;
};

// The largest size a font dialog takes, in points.
inline constexpr int kMostDialogPoints = 512;

// The whole points a dialog shows `font` at, from 1 to kMostDialogPoints:
// a negative height is the character height, a positive one the cell
// height, four fifths of it the character's (as the font is drawn).
int DialogPointsOf(const gfx::Font& font);

// `stored` after a dialog that showed `shown` when it opened was confirmed
// at `chosen`: the face, the size and each style bit the user changed are
// taken from `chosen`, everything else is kept as stored (the colour, the
// character set and the pitch, which the dialog does not show, always).
gfx::Font ApplyFontPick(const gfx::Font& stored, const FontPick& shown, const FontPick& chosen);

}  // namespace ui
