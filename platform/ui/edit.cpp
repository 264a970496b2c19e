/*
 * Wraps a QLineEdit and can cap its text at a number of code page 936 bytes. SetText() cuts a text
 * before it is set, while typing is cut in the textEdited handler once it has arrived. on_change
 * follows typing and UserEdit() but not SetText(), since Qt emits textEdited only for the user's
 * edits.
 */
#include "platform/ui/edit.h"

#include <QLineEdit>
#include <QPalette>

#include "platform/text/cp936.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

Edit::Edit(Control& parent) : Control(new QLineEdit, &parent) {
  auto* line = static_cast<QLineEdit*>(Widget());
  QObject::connect(line, &QLineEdit::textEdited, [this, line] {
    if (max_bytes_ > 0) {
      const std::string typed = detail::S(line->text());
      // The limit counts bytes, not characters: at a limit of 5, three Chinese characters of 2
      // bytes each make 6 and are cut to two.
      if (text::Cp936Length(typed) > static_cast<size_t>(max_bytes_)) {
        // setText() moves the cursor to the end, so the position is saved and put back, no further
        // than the shortened text allows.
        const int cursor = line->cursorPosition();
        line->setText(detail::Q(text::TruncateCp936(typed, static_cast<size_t>(max_bytes_))));
        line->setCursorPosition(std::min(cursor, static_cast<int>(line->text().size())));
      }
    }
    if (on_change) Application::Guarded([this] { on_change(); });
  });
  QObject::connect(line, &QLineEdit::returnPressed, [this] { PressEnter(); });
}

void Edit::SetMaxBytes(int bytes) {
  max_bytes_ = bytes > 0 ? bytes : 0;
  // Setting the text again cuts what is already in the box to the new limit.
  if (max_bytes_ > 0) SetText(Text());
}

void Edit::SetPasswordChar(bool masked) {
  static_cast<QLineEdit*>(Widget())->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::PressEnter() {
  if (!Enabled()) return;
  if (on_enter) Application::Guarded([this] { on_enter(); });
}

void Edit::SetText(const std::string& text) {
  const std::string shown = max_bytes_ > 0 ? text::TruncateCp936(text, static_cast<size_t>(max_bytes_)) : text;
  static_cast<QLineEdit*>(Widget())->setText(detail::Q(shown));
}

std::string Edit::Text() const { return detail::S(static_cast<QLineEdit*>(Widget())->text()); }

void Edit::SetFont(const gfx::Font& font) { Widget()->setFont(detail::ToQFont(font)); }

void Edit::SetReadOnly(bool read_only) { static_cast<QLineEdit*>(Widget())->setReadOnly(read_only); }

bool Edit::ReadOnly() const { return static_cast<QLineEdit*>(Widget())->isReadOnly(); }

void Edit::SetColors(gfx::Color background, gfx::Color text) {
  // Starting from the current palette keeps the colours of the other roles.
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Base, detail::ToQColor(background));
  palette.setColor(QPalette::Text, detail::ToQColor(text));
  Widget()->setPalette(palette);
}

void Edit::UserEdit(const std::string& text) {
  if (!Enabled() || ReadOnly()) return;
  SetText(text);
  // SetText() emits no textEdited, so the handler is called here, after any cut.
  if (on_change) Application::Guarded([this] { on_change(); });
}

}  // namespace ui
