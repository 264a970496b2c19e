// The main window's side of scene editing: Image1's mouse events go to the
// scene editor, and the editor reaches the status bar, the cursor, the
// component box and the dialogs through the window.
#include "mechanics/app/component_box.h"
#include "mechanics/app/edit_host.h"
#include "mechanics/app/main_form.h"
#include "mechanics/app/scale_dialogs.h"
#include "mechanics/dialogs/element_dialog.h"
#include "mechanics/dialogs/element_dialog_view.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/render/engine_scene_host.h"
#include "platform/sys/tr.h"

namespace mech {


void TForm1::CreateEditing() {
  edit_host_ = std::make_unique<EditHost>(*this);
  BindEditor();
  Image1.on_mouse_down = [this](ui::MouseButton b, ui::ShiftState, int x, int y) { Image1MouseDown(b, x, y); };
  Image1.on_mouse_move = [this](ui::ShiftState, int x, int y) { Image1MouseMove(x, y); };
  Image1.on_mouse_up = [this](ui::MouseButton b, ui::ShiftState, int x, int y) { Image1MouseUp(b, x, y); };
  Form31 = std::make_unique<TForm31>(
      this, [this] { return editor_.get(); }, [this] { return model->edit.current_tool; });
  Form31->on_hidden = [this](bool closed) {
    N94.SetChecked(false);
    if (closed) model->edit.toolbox_shown = 0;
  };
  N94.on_click = [this] { N94Click(); };
  N94.SetEnabled(true);
  N29.on_click = [this] { N29Click(); };
  N29.SetEnabled(true);
  Image1.on_dbl_click = [this] { Image1DblClick(); };
  on_escape = [this] {
    editor_->CancelTool();
    PopupMenu1Popup();
  };
  // A tool chosen in the box leaves the keyboard with the box's window:
  // Escape there gives it up as Escape over the board does.
  Form31->on_escape = [this] { on_escape(); };
  // The element dialogs that exist: shown for a new or an existing element
  // (the creation sets new_element, properties clears it), and driven
  // unshown by paste.
  for (int kind : {kPointCharge, kElectricField, kMagneticField, kGravitationCentre, kDampingMedium, kHangingSpring,
                   kConnectingSpring, kStraightTrack, kArcTrack, kHangingString, kConnectingRope, kHangingRod,
                   kConnectingRod, kNail, kPulley}) {
    if (!ElementDialogSpecOf(kind)) continue;
    dialog_hooks.Set(kind, [this, kind](Model& m, int slot) {
      RunElementDialog(this, m, kind, slot, m.edit.new_element == 1);
    });
    dialog_hooks.SetHidden(kind, [kind](Model& m, int slot) { ConfirmElementHidden(m, kind, slot); });
  }
  BindMovingObjectDialog();
  // The function object's plot: new while its creation still holds the tool.
  dialog_hooks.Set(kFunGraph, [this](Model& m, int slot) {
    RunFunGraphDialog(this, m, Renderer(), surfaces, slot, m.edit.current_tool == kFunGraph,
                      [this](TF_fun_graph& dialog) { return ShowDialog(dialog); });
  });
  // 属性 with nothing selected.
  dialog_hooks.Set(0, [this](Model&, int) { ShowSettingsDialog(); });
  // The create submenu presses the component box's buttons.
  const std::pair<ui::MenuItem*, int> create_items[] = {
      {&N12, 1},  {&N42, 4},  {&N83, 18}, {&N84, 19}, {&N21, 2},  {&N22, 3},  {&N14, 5},
      {&N15, 6},  {&N16, 7},  {&N24, 12}, {&N25, 13}, {&N26, 14}, {&N27, 15}, {&N18, 8},
      {&N36, 9},  {&N40, 11}, {&N41, 10}, {&N82, 20}, {&N58, 17}, {&N75, 21}};
  for (const auto& [item, button] : create_items) {
    item->on_click = [this, number = button] { Form31->SpeedButtonClick(number); };
    item->SetEnabled(true);
  }
  // The editing commands of the toolbar, the edit menu and the popup menu.
  // The editing items (and so their shortcuts) follow the selection and the
  // copy buffer as each command changes them, not only when a menu opens: a
  // shortcut the menu shows acts whenever its item would be enabled.
  auto following = [this](void (TForm1::*command)()) {
    return [this, command] {
      (this->*command)();
      PopupMenu1Popup();
    };
  };
  SpeedButton16.on_click = following(&TForm1::N65Click);
  SpeedButton17.on_click = following(&TForm1::N51Click);
  SpeedButton18.on_click = following(&TForm1::N68Click);
  SpeedButton19.on_click = following(&TForm1::N69Click);
  for (ui::MenuItem* item : {&N65, &N50}) item->on_click = following(&TForm1::N65Click);
  for (ui::MenuItem* item : {&N66, &N53}) item->on_click = following(&TForm1::N66Click);
  for (ui::MenuItem* item : {&N67, &N51}) item->on_click = following(&TForm1::N51Click);
  for (ui::MenuItem* item : {&N68, &N62}) item->on_click = following(&TForm1::N68Click);
  for (ui::MenuItem* item : {&N69, &N63}) item->on_click = following(&TForm1::N69Click);
  for (ui::SpeedButton* b : {&SpeedButton16, &SpeedButton17, &SpeedButton18, &SpeedButton19}) b->SetEnabled(true);
}

void TForm1::N65Click() { editor_->Copy(); }
void TForm1::N66Click() { editor_->Cut(); }
void TForm1::N51Click() { editor_->Paste(); }
void TForm1::N68Click() { editor_->Delete(); }
void TForm1::N69Click() { editor_->Properties(); }
void TForm1::Image1DblClick() {
  editor_->DblClick();
  PopupMenu1Popup();
}

void TForm1::BindEditor() {
  if (!edit_host_) return;
  editor_ = std::make_unique<edit::SceneEditor>(*model, surfaces, Renderer(), *edit_host_, dialog_hooks);
  const gfx::Font& f = Label3.Font();
  edit::NoteFont& n = editor_->note_font;
  n.name = f.name;
  n.charset = static_cast<uint8_t>(f.charset);
  n.color = static_cast<int32_t>(f.color);
  n.height = f.Height();
  n.pitch = static_cast<uint8_t>(f.pitch);
  n.size = f.Size();
  n.style = static_cast<uint8_t>(f.style);
  // A model read from a file or made new has no font in its free records,
  // which new notes take theirs from; the ones it holds keep their own.
  edit::FillFreeNoteFonts(*model, n);
}

void TForm1::Image1MouseDown(ui::MouseButton button, int x, int y) {
  editor_->MouseDown(EditButton(button), x, y);
  PopupMenu1Popup();
}

void TForm1::Image1MouseMove(int x, int y) { editor_->MouseMove(x, y); }

void TForm1::Image1MouseUp(ui::MouseButton button, int x, int y) {
  editor_->MouseUp(EditButton(button), x, y);
  PopupMenu1Popup();
}

void TForm1::ShowComponentBox() {
  N94.SetChecked(true);
  if (!Form31 || model->engine.engine_running) return;
  if (!Form31->Visible()) {
    // Docked at the main window's right edge, beside the scene.
    Form31->Show();
    Form31->SetLeft(Left() + Width() - Form31->Width() - 8);
    Form31->SetTop(Top() + ControlBar1.Height() + 60);
  }
  Form31->FormActivate();
}

void TForm1::N94Click() {
  if (Form31 && Form31->Visible()) {
    Form31->Hide();
    N94.SetChecked(false);
    model->edit.toolbox_shown = 0;
  } else {
    model->edit.toolbox_shown = 1;
    ShowComponentBox();
  }
}

void TForm1::FormMouseWheelDown(bool& handled) {
  if (Form31 && Form31->Visible()) Form31->ScrollBox1MouseWheelDown(handled);
}

void TForm1::FormMouseWheelUp(bool& handled) {
  if (Form31 && Form31->Visible()) Form31->ScrollBox1MouseWheelUp(handled);
}

void TForm1::N29Click() {
  SetStatusText(sys::Tr(37, "请在框中选择需要调整的项目."));
  TForm32 dialog(this, *model, [this] { N69Click(); });
  ShowDialog(dialog);
  SetStatusText("");
  prepar_obj();
}

}  // namespace mech
