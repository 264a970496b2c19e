/*
 * Checks which key presses in a form end up in the dialog's Enter and Escape handlers. A table
 * pairs each key and its target control with the calls expected; the loop presses the key and
 * compares what the handlers recorded. All cases share one form and one DialogKeys.
 */
#include "platform/ui/dialog_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_press.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"

namespace {

TEST(DialogKeys, EnterAndEscapeReachTheDialogUnlessTheFocusedControlTakesThem) {
  ui::Form form;
  ui::Edit edit(form);
  ui::Memo memo(form);
  ui::DialogKeys keys(form);
  std::vector<std::string> heard;
  keys.on_enter = [&] { heard.push_back("enter"); };
  keys.on_escape = [&] { heard.push_back("escape"); };

  struct Case {
    const char* what;
    ui::Control* at;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"Enter in a one-line field", &edit, Qt::Key_Return, Qt::NoModifier, {"enter"}},
      {"Enter on the keypad", &edit, Qt::Key_Enter, Qt::KeypadModifier, {"enter"}},
      {"Escape in a one-line field", &edit, Qt::Key_Escape, Qt::NoModifier, {"escape"}},
      {"Enter on the window", &form, Qt::Key_Return, Qt::NoModifier, {"enter"}},
      {"Enter in a multi-line text is a new line", &memo, Qt::Key_Return, Qt::NoModifier, {}},
      {"Ctrl+Enter is not Enter", &edit, Qt::Key_Return, Qt::ControlModifier, {}},
      {"another key", &edit, Qt::Key_A, Qt::NoModifier, {}},
  };
  for (const Case& c : cases) {
    // The handlers append to this one list, so without the clearing the second case would compare
    // two "enter" entries with its one.
    heard.clear();
    PressKey(*c.at, c.key, c.mods);
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

}  // namespace
