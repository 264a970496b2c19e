#pragma once
// Private to the main window's files: how the scene editor reaches the
// window (status bar, cursor, component box, dialogs).
#include "mechanics/app/component_box.h"
#include "mechanics/app/main_form.h"
#include "mechanics/app/scale_dialogs.h"
#include "mechanics/render/engine_scene_host.h"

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
    dialog.ShowModal();
  }
  void SceneBecameReady() override {
    w_.EnableSceneCommands();
    for (ui::MenuItem* item : {&w_.N7, &w_.N34, &w_.N70, &w_.N76, &w_.N92}) item->SetEnabled(true);
    w_.ShowComponentBox();
  }
  void SceneAbandoned() override { w_.file_name.clear(); }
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

 private:
  TForm1& w_;
};

}  // namespace mech
