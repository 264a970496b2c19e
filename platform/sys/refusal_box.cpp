/*
 * Builds the standard refusal box and shows it through the current interaction object.
 */
#include "platform/sys/refusal_box.h"

namespace sys {

void ShowRefusal(const std::string& text) {
  const RefusalBox box = Refusal(text);
  Ui().MessageBox(box.text, box.title, box.buttons, box.icon);
}

}  // namespace sys
