// The moving-object dialog on the main window's editing paths: the creation
// by the mouse and the properties command show it (a new object while the
// creation's new_element is set), paste confirms it without showing it.
#include "mechanics/app/main_form.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/edit/scene_editor.h"

namespace mech {

void TForm1::BindMovingObjectDialog() {
  dialog_hooks.Set(kMovingObject, [this](Model& m, int slot) {
    Editor().LoadWoodTextures();
    RunMovingObjectDialog(this, m, surfaces, slot, m.edit.new_element == 1,
                          [this](TForm4& dialog) { return ShowDialog(dialog); });
  });
  dialog_hooks.SetHidden(kMovingObject, [this](Model& m, int slot) {
    Editor().LoadWoodTextures();
    ConfirmMovingObjectHidden(m, surfaces, slot);
  });
}

}  // namespace mech
