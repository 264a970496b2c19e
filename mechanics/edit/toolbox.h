#pragma once
// The component box's buttons: what each one chooses and the prompt it
// writes, and which button shows the current tool. The window only lays
// them out and forwards their clicks.
#include <span>
#include <string>

#include "mechanics/model/editing_state.h"

namespace mech::edit {

struct ToolButton {
  int number;           // SpeedButtonN
  const char* caption;  // empty: picture only
  const char* hint;
  int tool;
  int subkind;     // 0: unchanged
  int prompt_key;  // 0: no translated prompt
  const char* prompt;
  bool writes_prompt;     // false: the status bar keeps its text
  bool clears_selection;  // the curve-object button keeps it
};

// Top to bottom; a separator line lies before the "单行注释" button.
std::span<const ToolButton> ToolButtons();
// The button pressed by `number` (SpeedButtonN), nullptr when none.
const ToolButton* ToolButtonNumbered(int number);
// The button that shows `current_tool` as pressed; 0 when the tool's row
// sets the element buttons released instead.
int ButtonOfTool(int current_tool);
// The prompt text a button writes (translated).
std::string ToolPrompt(const ToolButton& button);

}  // namespace mech::edit
