/*
 * Builds a scrolling column of tool buttons from the editor's table and keeps the pressed one in
 * step with the current tool. A press goes through SpeedButtonClick to the editor; the other way
 * round, FormActivate asks for the current tool and presses its button. Editor and tool are
 * fetched through callbacks at the moment of use, so no pointer to an old editor is kept.
 */
#include "mechanics/app/component_box.h"

#include "mechanics/edit/scene_editor.h"
#include "mechanics/edit/toolbox.h"
#include "mechanics/render/button_glyphs.h"
#include "platform/sys/tr.h"

namespace mech {

namespace {
constexpr int kButtonWidth = 103, kButtonHeight = 64, kSelectHeight = 26;
}  // namespace

TForm31::TForm31(ui::Form* owner, std::function<edit::SceneEditor*()> editor, std::function<int()> current_tool)
    : ui::Form(owner), ScrollBox1(*this), editor_(std::move(editor)), current_tool_(std::move(current_tool)) {
  SetCaption("器件箱");
  SetBorderStyle(ui::BorderStyle::Dialog);
  SetClientSize(127, 480);
  ScrollBox1.SetAlign(ui::Align::Client);
  ScrollBox1.SetVerticalOnly();
  int y = 0;
  for (const edit::ToolButton& t : edit::ToolButtons()) {
    // The line goes wherever number 17 stands in the table. The 6 pixels added leave 2 above and 2
    // below it.
    if (t.number == 17) {  // the line between the elements and the notes
      separator_ = std::make_unique<ui::BevelLine>(ScrollBox1);
      separator_->SetBounds(4, y + 2, kButtonWidth - 8, 2);
      y += 6;
    }
    auto button = std::make_unique<ui::SpeedButton>(ScrollBox1);
    const int h = t.number == 16 ? kSelectHeight : kButtonHeight;
    button->SetBounds(2, y, kButtonWidth, h);
    y += h;
    if (*t.caption) button->SetCaption(t.caption);
    if (*t.hint) button->SetHint(t.hint);
    // A picture of what the button creates, above its caption.
    button->SetGlyph(ToolGlyph(t.number));
    button->SetGroupIndex(1);
    button->SetAllowAllUp(false);
    // Copied so that the handler can capture it by value; the loop variable does not outlive its
    // pass.
    const int number = t.number;
    button->on_click = [this, number] { SpeedButtonClick(number); };
    buttons[t.number] = std::move(button);
  }
  ScrollBox1.SetContentSize(kButtonWidth + 4, y + 2);
  // The table has to contain number 16, or this pointer is null.
  buttons[16]->SetDown(true);
  ScrollBox1.on_mouse_wheel_down = [this](bool& handled) { ScrollBox1MouseWheelDown(handled); };
  ScrollBox1.on_mouse_wheel_up = [this](bool& handled) { ScrollBox1MouseWheelUp(handled); };
  on_activate = [this] { FormActivate(); };
  on_close = [this](ui::CloseAction& action) { FormClose(action); };
}

// Members such as on_hidden are destroyed before the ui::Form base, so an event raised while the
// base goes down must no longer reach these handlers.
TForm31::~TForm31() {
  on_activate = nullptr;
  on_close = nullptr;
}

void TForm31::SpeedButtonClick(int number) {
  const edit::ToolButton* t = edit::ToolButtonNumbered(number);
  if (!t) return;
  // A call that did not come from a press on the button finds it still up.
  if (!buttons[number]->Down()) buttons[number]->SetDown(true);
  if (edit::SceneEditor* e = editor_()) e->PressToolButton(*t);
}

void TForm31::FormActivate() {
  // A tool without a button of its own leaves the pressed button as it is:
  // one button of the group always stays down.
  if (const int number = edit::ButtonOfTool(current_tool_()); number != 0) buttons[number]->SetDown(true);
}

void TForm31::FormHide() {
  if (on_hidden) on_hidden(false);
}

void TForm31::FormClose(ui::CloseAction& action) {
  // Hiding instead of destroying keeps the buttons for the next showing.
  action = ui::CloseAction::Hide;
  if (on_hidden) on_hidden(true);
}

void TForm31::ScrollBox1MouseWheelDown(bool& handled) {
  ScrollBox1.SetScrollPosition(ScrollBox1.ScrollPosition() + 25);
  handled = true;
}

void TForm31::ScrollBox1MouseWheelUp(bool& handled) {
  ScrollBox1.SetScrollPosition(ScrollBox1.ScrollPosition() - 25);
  handled = true;
}

}  // namespace mech
