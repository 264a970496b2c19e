// The dialogs the scene editor opens for the data elements it places: the
// measurements, auxiliary points and notes (also from 属性 for a point or a
// note), and the output-object choice of the real-time data tool.
#include "mechanics/app/main_form.h"
#include "mechanics/app/real_time_windows.h"
#include "mechanics/app/scene_data_dialogs.h"

namespace mech {

void TForm1::BindDataDialogs() {
  dialog_hooks.Set(kPickOutputObject, [this](Model& m, int element) {
    TForm26 dialog(this, m, element);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kMeasureObject, [this](Model& m, int slot) {
    TF_duliangqj dialog(this, m, slot, m.edit.measured_object);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kMeasureAuxPoint, [this](Model& m, int slot) {
    TF_duliangfzd dialog(this, m, slot, m.edit.measured_object);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kMeasureDistance, [this](Model& m, int slot) {
    int unused = 0;
    TF_duliangjl dialog(this, m, slot, unused);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kMeasureAngle, [this](Model& m, int slot) {
    int unused = 0;
    TF_duliangjd dialog(this, m, slot, unused);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kAuxPoint, [this](Model& m, int slot) {
    TF_gdd dialog(this, m, slot);
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kNote, [this](Model& m, int slot) {
    TForm27 dialog(this, m, slot);
    dialog.show_dialog = show_dialog;
    ShowDialog(dialog);
  });
  dialog_hooks.Set(kMultiLineNote, [this](Model& m, int slot) {
    TF_zhu_shi_s dialog(this, m, slot);
    ShowDialog(dialog);
  });
}

void TForm1::ShowOutputObjectDialog(int current_element) { dialog_hooks.Run(kPickOutputObject, *model, current_element); }

}  // namespace mech
