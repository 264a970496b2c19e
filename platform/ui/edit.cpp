#include "platform/ui/edit.h"

#include <QLineEdit>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_font.h"

namespace ui {

Edit::Edit(Control& parent) : Control(new QLineEdit, &parent) {
  QObject::connect(static_cast<QLineEdit*>(Widget()), &QLineEdit::textEdited, [this] {
    if (on_change) Application::Guarded([this] { on_change(); });
  });
}

void Edit::SetText(const std::string& text) { static_cast<QLineEdit*>(Widget())->setText(detail::Q(text)); }

std::string Edit::Text() const { return detail::S(static_cast<QLineEdit*>(Widget())->text()); }

void Edit::SetFont(const gfx::Font& font) { Widget()->setFont(detail::ToQFont(font)); }

void Edit::UserEdit(const std::string& text) {
  if (!Enabled()) return;
  SetText(text);
  if (on_change) Application::Guarded([this] { on_change(); });
}

}  // namespace ui
