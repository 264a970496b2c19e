#include "platform/ui/font_dialog.h"

#include <QFontDialog>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

namespace {
std::function<bool(gfx::Font&)>& Script() {
  static std::function<bool(gfx::Font&)> script;
  return script;
}
}  // namespace

void FontDialog::SetScript(std::function<bool(gfx::Font&)> script) { Script() = std::move(script); }

bool FontDialog::Execute() {
  if (Script()) return Script()(font);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, detail::ToQFont(font));
  if (!ok) return false;
  font.name = detail::S(chosen.family());
  if (chosen.pixelSize() > 0) {
    font.SetHeight(-chosen.pixelSize());
  } else {
    font.SetSize(static_cast<int>(chosen.pointSizeF() + 0.5));
  }
  const auto bit = [](bool on, gfx::FontStyle style) { return on ? static_cast<unsigned>(style) : 0u; };
  font.style = bit(chosen.bold(), gfx::kFontBold) | bit(chosen.italic(), gfx::kFontItalic) |
               bit(chosen.underline(), gfx::kFontUnderline) | bit(chosen.strikeOut(), gfx::kFontStrikeOut);
  return true;
}

}  // namespace ui
