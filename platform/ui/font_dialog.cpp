#include "platform/ui/font_dialog.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <cstdlib>

#include "platform/ui/font_choice.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

namespace {
std::function<bool(gfx::Font&)>& Script() {
  static std::function<bool(gfx::Font&)> script;
  return script;
}

// The face's style nearest the stored bold and italic: the dialog finds a
// style by its name, and a font without one is named in the interface's
// language ("常规"), which no face's list holds.
QString NearestStyle(const QString& family, bool bold, bool italic) {
  const int weight = bold ? QFont::Bold : QFont::Normal;
  QString nearest;
  int least = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    const int off = std::abs(QFontDatabase::weight(family, style) - weight) +
                    (QFontDatabase::italic(family, style) != italic ? 10000 : 0);
    if (nearest.isEmpty() || off < least) {
      nearest = style;
      least = off;
    }
  }
  return nearest;
}

FontPick PickOf(const QFont& f) {
  const auto bit = [](bool on, gfx::FontStyle style) { return on ? static_cast<unsigned>(style) : 0u; };
  // The dialog sizes its fonts in points; a pixel size is taken at 96 per inch.
  const int points = f.pointSize() > 0 ? f.pointSize() : (f.pixelSize() * 3 + 2) / 4;
  return {detail::S(f.family()), points,
          bit(f.bold(), gfx::kFontBold) | bit(f.italic(), gfx::kFontItalic) |
              bit(f.underline(), gfx::kFontUnderline) | bit(f.strikeOut(), gfx::kFontStrikeOut)};
}
}  // namespace

void FontDialog::SetScript(std::function<bool(gfx::Font&)> script) { Script() = std::move(script); }

bool FontDialog::Execute() {
  if (Script()) return Script()(font);
  // The dialog finds a face in its own list of installed ones: it is given
  // the face the stored one is drawn in, at the stored size and style.
  const QFont drawn = detail::ToQFont(font);
  QFont start(QFontInfo(drawn).family());
  start.setPointSize(DialogPointsOf(font));
  start.setBold(drawn.bold());
  start.setItalic(drawn.italic());
  if (const QString style = NearestStyle(start.family(), drawn.bold(), drawn.italic()); !style.isEmpty())
    start.setStyleName(style);
  start.setUnderline(drawn.underline());
  start.setStrikeOut(drawn.strikeOut());
  // Qt's own dialog, whose preselection is known: a desktop's dialog could
  // show something else than what it reports.
  QFontDialog dialog;
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setCurrentFont(start);
  const FontPick shown = PickOf(dialog.currentFont());
  if (dialog.exec() != QDialog::Accepted) return false;
  font = ApplyFontPick(font, shown, PickOf(dialog.selectedFont()));
  return true;
}

}  // namespace ui
