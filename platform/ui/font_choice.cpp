/*
 * Turns a stored font into whole dialog points and merges a confirmed choice back into it.
 */
#include "platform/ui/font_choice.h"

#include <algorithm>
#include <cstdint>

namespace ui {

int DialogPointsOf(const gfx::Font& font) {
  const int64_t height = font.Height();
  // Heights of -16 and 20 both give 16 pixels, then (16 * 3 + 2) / 4 = 12 points.
  const int64_t pixels = height < 0 ? -height : height * 4 / 5;
  // Pixels at 96 per inch to points, half a point up.
  return static_cast<int>(std::clamp<int64_t>((pixels * 3 + 2) / 4, 1, kMostDialogPoints));
}

gfx::Font ApplyFontPick(const gfx::Font& stored, const FontPick& shown, const FontPick& chosen) {
  gfx::Font out = stored;
  if (chosen.family != shown.family) out.name = chosen.family;
  if (chosen.points != shown.points) out.SetSize(chosen.points);
  // XOR marks the toggled bits: stored 01, shown 00 and chosen 10 give changed 10 and result 11.
  const unsigned changed = chosen.style ^ shown.style;
  out.style = (stored.style & ~changed) | (chosen.style & changed);
  return out;
}

}  // namespace ui
