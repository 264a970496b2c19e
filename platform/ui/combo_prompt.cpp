/*
 * Keeps the prompt in QComboBox's placeholder text, which Qt shows while the current index is -1.
 */
#include "platform/ui/combo_prompt.h"

#include <QComboBox>

#include "platform/ui/qt_bridge.h"

namespace ui {

void SetComboPrompt(ComboBox& box, const std::string& prompt) {
  static_cast<QComboBox*>(box.Widget())->setPlaceholderText(detail::Q(prompt));
}

std::string ComboPrompt(const ComboBox& box) {
  return detail::S(static_cast<QComboBox*>(box.Widget())->placeholderText());
}

}  // namespace ui
