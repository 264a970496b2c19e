#pragma once
// The text a combo box shows while none of its items is chosen ("可用变量",
// "无变量"): the original's drop-down boxes kept a text of their own there.
#include <string>

#include "platform/ui/combo_box.h"

namespace ui {

void SetComboPrompt(ComboBox& box, const std::string& prompt);
std::string ComboPrompt(const ComboBox& box);

}  // namespace ui
