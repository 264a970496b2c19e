// The moving-object dialog on the main window's editing paths: the creation
// by the mouse and the properties command show it (a new object while the
// creation's new_element is set), paste confirms it without showing it.
#include <cstring>

#include "mechanics/app/main_form.h"
#include "mechanics/dialogs/moving_object_dialog.h"
#include "mechanics/edit/scene_editor.h"

namespace mech {

namespace {

bool SamePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t row = static_cast<size_t>(a.BytesPerLine());
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), row) != 0) return false;
  }
  return true;
}

}  // namespace

void TForm1::BindMovingObjectDialog() {
  dialog_hooks.Set(kMovingObject, [this](Model& m, int slot) {
    Editor().LoadWoodTextures();
    if (slot < 0 || slot >= kMaxMovingObjects) return;
    // The dialog changes the scene's picture; the file stores the bytes the
    // media hold, so a picture chosen in the dialog is taken into them.
    const gfx::Bitmap before = surfaces.obj_bitmap[slot];
    const gfx::GifImage* gif_before = surfaces.obj_gif[slot].get();
    const std::string file_before = m.objects[slot].picture_file;
    RunMovingObjectDialog(this, m, surfaces, slot, m.edit.new_element == 1,
                          [this](TForm4& dialog) { return ShowDialog(dialog); });
    const S_OBJ& o = m.objects[slot];
    if (o.kind == 0 || o.has_picture != 1) return;
    const gfx::GifImage* gif = surfaces.obj_gif[slot].get();
    if (gif == gif_before && o.picture_file == file_before && SamePixels(before, surfaces.obj_bitmap[slot])) return;
    media.objects[slot] = {surfaces.obj_bitmap[slot].ToBmpBytes(), gif ? gif->Bytes() : std::vector<uint8_t>{}};
  });
  dialog_hooks.SetHidden(kMovingObject, [this](Model& m, int slot) {
    Editor().LoadWoodTextures();
    ConfirmMovingObjectHidden(m, surfaces, slot);
  });
}

}  // namespace mech
