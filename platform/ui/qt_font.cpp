#include "platform/ui/qt_font.h"

#include <algorithm>

#include "platform/gfx/fonts.h"
#include "platform/ui/qt_bridge.h"

namespace ui::detail {

QFont ToQFont(const gfx::Font& font) {
  QFont out(Q(gfx::ResolveFontFamily(font.name)));
  // A negative height is the character height in pixels, a positive one the
  // cell height; the toolkit's pixel size is the former.
  int height = font.Height();
  int pixels = height < 0 ? -height : height * 4 / 5;
  out.setPixelSize(std::max(1, pixels));
  out.setBold((font.style & gfx::kFontBold) != 0);
  out.setItalic((font.style & gfx::kFontItalic) != 0);
  out.setUnderline((font.style & gfx::kFontUnderline) != 0);
  out.setStrikeOut((font.style & gfx::kFontStrikeOut) != 0);
  return out;
}

QColor ToQColor(gfx::Color color) {
  gfx::Color rgb = gfx::ColorToRgb(color);
  return QColor(gfx::GetR(rgb), gfx::GetG(rgb), gfx::GetB(rgb));
}

}  // namespace ui::detail
