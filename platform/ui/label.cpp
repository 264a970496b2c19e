#include "platform/ui/label.h"

#include <QLabel>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

Label::Label(Control& parent) : Control(new QLabel, &parent) {
  // Captions come from documents too, and the toolkit would read one that
  // looks like markup as markup: its picture tags load files through the
  // toolkit's own decoders, which know nothing of how our pictures are
  // weighed and bounded.
  static_cast<QLabel*>(Widget())->setTextFormat(Qt::PlainText);
  SetFont(font_);
  WatchMouse();
}

void Label::SetCaption(const std::string& caption) {
  caption_ = caption;
  auto* label = static_cast<QLabel*>(Widget());
  label->setText(detail::Q(caption));
  label->adjustSize();  // a label sizes itself to its text
}

void Label::SetFont(const gfx::Font& font) {
  font_ = font;
  auto* label = static_cast<QLabel*>(Widget());
  label->setFont(detail::ToQFont(font));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, detail::ToQColor(font.color));
  label->setPalette(palette);
  label->adjustSize();
}

void Label::SetColor(gfx::Color color) {
  color_ = color;
  auto* label = static_cast<QLabel*>(Widget());
  label->setAutoFillBackground(color != gfx::clNone);
  if (color != gfx::clNone) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, detail::ToQColor(color));
    label->setPalette(palette);
  }
}

}  // namespace ui
