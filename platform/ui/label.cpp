#include "platform/ui/label.h"

#include <QLabel>

#include <algorithm>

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
  ShowCaption();
}

void Label::SetElideWidth(int width) {
  elide_width_ = std::max(width, 0);
  ShowCaption();
}

void Label::ShowCaption() {
  auto* label = static_cast<QLabel*>(Widget());
  const QString whole = detail::Q(caption_);
  if (elide_width_ == 0) {
    label->setText(whole);
    label->adjustSize();  // a label sizes itself to its text
    return;
  }
  const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, elide_width_);
  label->setText(shown);
  SetHint(shown == whole ? std::string() : caption_);
  label->adjustSize();
  label->resize(elide_width_, label->height());
}

std::string Label::Shown() const { return static_cast<QLabel*>(Widget())->text().toStdString(); }

void Label::SetFont(const gfx::Font& font) {
  font_ = font;
  auto* label = static_cast<QLabel*>(Widget());
  label->setFont(detail::ToQFont(font));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, detail::ToQColor(font.color));
  label->setPalette(palette);
  ShowCaption();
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
