#pragma once
// Private to the main window's files: how the scene editor reaches the
// window (status bar, cursor, component box, dialogs).
#include "mechanics/app/component_box.h"
#include "mechanics/app/main_form.h"
#include "mechanics/app/player_edition.h"
#include "mechanics/app/scale_dialogs.h"
#include "mechanics/dialogs/scene_dialogs.h"
#include "mechanics/files/picture_budget.h"
#include "mechanics/model/run_control.h"
#include "mechanics/render/engine_scene_host.h"
#include "platform/ui/form_placement.h"

namespace mech {

inline ui::Cursor SceneCursorShape(edit::SceneCursor c) {
  switch (c) {
    case edit::SceneCursor::Hand: return ui::Cursor::HandPoint;
    default: return ui::Cursor::Cross;
  }
}
inline edit::Button EditButton(ui::MouseButton b) {
  switch (b) {
    case ui::MouseButton::Left: return edit::Button::Left;
    case ui::MouseButton::Right: return edit::Button::Right;
    default: return edit::Button::Middle;
  }
}

class TForm1::EditHost : public edit::EditorHost {
 public:
  explicit EditHost(TForm1& w) : w_(w) {}
  void RebuildScene() override { w_.prepar_obj(); }
  void SceneDrawn() override { w_.Image1.Invalidate(); }
  void SetPrompt(const std::string& text) override { w_.StatusBar1.Panels(1).SetText(text); }
  std::string Prompt() const override { return w_.StatusBar1.Panels(1).Text(); }
  void SetCoordinates(const std::string& text) override { w_.StatusBar1.Panels(0).SetText(text); }
  void SetSceneCursor(edit::SceneCursor c) override { w_.Image1.SetCursor(SceneCursorShape(c)); }
  void ToolboxActivate() override {
    if (w_.Form31) w_.Form31->FormActivate();
  }
  void ShowScaleDialog(Model& model) override {
    TForm3 dialog(&w_, model);
    // Over the middle of the screen, not at its corner over the menu.
    ui::CentreOnScreen(dialog);
    dialog.ShowModal();
  }
  void SceneBecameReady() override {
    w_.EnableSceneCommands();
    for (ui::MenuItem* item : {&w_.N7, &w_.N34, &w_.N70, &w_.N76, &w_.N92}) item->SetEnabled(true);
    w_.ShowComponentBox();
    // The new, empty experiment with its origin and scale is where changes
    // start from: nothing has been done that a question could save.
    w_.MarkSaved();
  }
  void SceneAbandoned() override { w_.AbandonScene(); }
  void DrawOriginCross() override {
    w_.Renderer().Draw_Cross(1);
    w_.Image1.Invalidate();
  }
  std::string ProgramFolder() const override { return w_.program_folder; }
  void UpdateCycle(Model&) override {
    EngineHost& h = w_.Host();
    h.jisuan_du_liang();
    ProgramError error;
    h.exec_cx(0, error);  // the result is not looked at after an edit
    h.write_bl_back();
  }
  void WriteBack(Model&) override { w_.Host().write_bl_back(); }
  bool InPlaceEditorText(std::string& text) override {
    if (!w_.Edit.Visible()) return false;
    text = w_.Edit.Text();
    return true;
  }
  void HideInPlaceEditor() override { w_.Edit.Hide(); }
  void AfterRelease(Model&) override { w_.RedrawChargeLines(); }
  EngineHost* Engine() override { return &w_.Host(); }
  uint64_t FunGraphPixelsAllowed(const Model& model, int slot) override {
    PictureChange without;
    without.fun_graph = slot;
    without.fun_graph_size = {0, 0};
    const uint64_t rest = SavedPicturePixels(model, w_.StoredMedia(), without);
    return rest < kMaxPicturePixels ? kMaxPicturePixels - rest : 0;
  }
  void RunFrameRepaint() override {
    w_.Renderer().redraw();
    w_.Image1.Invalidate();
  }
  void OpenPopupMenu() override {
    // The player has a popup of its own, with its run and exit commands.
    if (w_.player) return w_.player->PopupMenu1.PopupAtCursor();
    w_.PopupMenu1.Popup(w_.Left() + w_.model->edit.mouse_x, w_.Top() + w_.model->edit.mouse_y);
  }
  edit::TrackSeat AskTrackSeat(int x, int y) override {
    // One dialog for the program's run: an arc's question shows it where it
    // last stood.
    if (!track_dialog_) track_dialog_ = std::make_unique<TForm38>(&w_);
    TForm38& d = *track_dialog_;
    if (x >= 0) d.SetBounds(w_.Left() + x, w_.Top() + y, d.Width(), d.Height());
    d.FormActivate();
    if (w_.show_track_dialog)
      w_.show_track_dialog(d);
    else
      d.ShowModal();
    switch (d.Choice()) {
      case 1: return edit::TrackSeat::Against;
      case 2: return edit::TrackSeat::Threaded;
      default: return edit::TrackSeat::Custom;
    }
  }
  void OpenInPlaceEditor(int left, int top, int width, const std::string& value, const gfx::Font& font) override {
    w_.Edit.SetFont(font);
    w_.Edit.SetBounds(left, top, width, w_.Edit.Height());
    w_.Edit.SetText(value);
    w_.Edit.Show();
  }

 private:
  TForm1& w_;
  std::unique_ptr<TForm38> track_dialog_;
};

}  // namespace mech
