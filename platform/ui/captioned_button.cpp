/*
 * Wraps a Qt button so that on_click has one way in, the clicked signal, which Qt emits after the
 * checked state has changed.
 */
#include "platform/ui/captioned_button.h"

#include <QAbstractButton>

#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"

namespace ui {

CaptionedButton::CaptionedButton(QAbstractButton* button, Control& parent) : Control(button, &parent) {
  QObject::connect(button, &QAbstractButton::clicked, [this] {
    if (on_click) Application::Guarded([this] { on_click(); });
  });
}

QAbstractButton* CaptionedButton::Button() const { return static_cast<QAbstractButton*>(Widget()); }

void CaptionedButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Button()->setText(detail::Q(caption));
}

bool CaptionedButton::Checked() const { return Button()->isChecked(); }

void CaptionedButton::Click() {
  if (!Enabled()) return;
  // click() emits clicked, so the handler connected in the constructor runs; calling on_click here
  // as well would run it twice.
  Button()->click();
}

}  // namespace ui
