#pragma once
// How every lab's player says it will not play what it carries (nothing
// bound, a payload it cannot open, a lesson cut short, damaged or of
// another lab): one box, whatever the lab, so that a teacher meets the same
// words and the same single button in each. The players' windows show it
// through the interaction object; tests read the box they would have shown.
#include <string>

#include "platform/sys/interaction.h"

namespace sys {

inline constexpr char kRefusalTitle[] = "提示";

struct RefusalBox {
  std::string text;
  std::string title = kRefusalTitle;
  // Nothing went wrong in the program: what it was given cannot be played.
  Icon icon = Icon::Warning;
  // Only 确定: after a refusal there is nothing left to go on with or cancel.
  Buttons buttons = Buttons::Ok;
};

inline RefusalBox Refusal(std::string text) { return RefusalBox{std::move(text)}; }

// Shows the refusal box through Ui().
void ShowRefusal(const std::string& text);

}  // namespace sys
