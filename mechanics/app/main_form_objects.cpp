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
    if (slot < 0 || slot >= kMaxMovingObjects) return;
    // The dialog weighs a picture with the ones the file stores before it
    // takes it, and gives the media the picture 确定 made.
    const auto show = [this](TForm4& dialog) { return ShowDialog(dialog); };
    RunMovingObjectDialog(this, m, surfaces, slot, m.edit.new_element == 1, show, &media);
  });
  dialog_hooks.SetHidden(kMovingObject, [this](Model& m, int slot) {
    Editor().LoadWoodTextures();
    ConfirmMovingObjectHidden(m, surfaces, slot);
  });
}

}  // namespace mech
