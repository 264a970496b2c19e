#pragma once
// The component box "器件箱": a narrow always-on-top tool window with one
// button per creatable element kind and a select button. Its buttons only
// choose the current tool; the table of what each one does is the editor's.
#include <array>
#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/bevel.h"
#include "platform/ui/speed_button.h"

namespace mech {

namespace edit {
class SceneEditor;
}

class TForm31 : public ui::Form {
 public:
  // `editor` gives the scene editor in use (it changes with the model).
  TForm31(ui::Form* owner, std::function<edit::SceneEditor*()> editor, std::function<int()> current_tool);
  ~TForm31() override;

  ui::ScrollBox ScrollBox1;
  // SpeedButton1 .. SpeedButton24 by their number (index 0 unused).
  std::array<std::unique_ptr<ui::SpeedButton>, 25> buttons;
  ui::SpeedButton& SpeedButton(int number) { return *buttons[number]; }

  // Runs the handler of SpeedButtonN, as a press or the create menu does.
  void SpeedButtonClick(int number);
  void SpeedButton16Click() { SpeedButtonClick(16); }
  void FormActivate();
  void FormHide();
  void FormClose(ui::CloseAction& action);
  void ScrollBox1MouseWheelDown(bool& handled);
  void ScrollBox1MouseWheelUp(bool& handled);

  // Unchecks the view menu's "器件箱"; `closed` also clears toolbox_shown.
  std::function<void(bool closed)> on_hidden;

 private:
  std::function<edit::SceneEditor*()> editor_;
  std::function<int()> current_tool_;
  std::unique_ptr<ui::BevelLine> separator_;
};

}  // namespace mech
