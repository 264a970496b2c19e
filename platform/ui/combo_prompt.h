#pragma once
// The text a combo box shows while none of its items is chosen ("可用变量",
// "无变量"): a drop-down box keeps a text of its own there, apart from its items.
#include <string>

#include "platform/ui/combo_box.h"

namespace ui {

void SetComboPrompt(ComboBox& box, const std::string& prompt);
std::string ComboPrompt(const ComboBox& box);

}  // namespace ui
