/*
 * Wires a complete editor that tests drive by calling its mouse methods directly, without a
 * window. Those calls change the shared model and report to the host, which keeps the last text or
 * cursor, counts events and passes rebuild requests back to the renderer. The constructor sets the
 * scene size, origin and scale before the first prepar_obj, so a test body starts with a ready
 * scene that is already drawn.
 */
#pragma once
// A model, its surfaces and renderer, an editor on them and a host that
// records what a window would have shown; presses, moves and releases are
// sent as a user's mouse would send them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mechanics/edit/scene_editor.h"
#include "platform/sys/interaction.h"

namespace mech::edit::test {

struct RecordingHost : EditorHost {
  SceneRenderer* renderer = nullptr;
  int rebuilds = 0;
  std::string prompt = "untouched";
  std::string coordinates;
  SceneCursor cursor = SceneCursor::Scene;
  int toolbox_activations = 0;
  std::string scale_answer = "10";
  int ready = 0, abandoned = 0;
  void RebuildScene() override {
    ++rebuilds;
    // The pointer is null until the fixture's constructor sets it; a rebuild before that is
    // counted but draws nothing.
    if (renderer) renderer->prepar_obj();
  }
  void SetPrompt(const std::string& text) override { prompt = text; }
  std::string Prompt() const override { return prompt; }
  void SetCoordinates(const std::string& text) override { coordinates = text; }
  void SetSceneCursor(SceneCursor c) override { cursor = c; }
  void ToolboxActivate() override { ++toolbox_activations; }
  // Answers at once with scale_answer, so no test waits for input; set the answer before the press
  // that opens the dialog.
  void ShowScaleDialog(Model& m) override { ApplyScaleText(m, scale_answer); }
  void SceneBecameReady() override { ++ready; }
  void SceneAbandoned() override { ++abandoned; }
};

template <class Host>
struct EditorFixtureWith : ::testing::Test {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  RenderHost render_host;
  SceneRenderer renderer{*model, surfaces, render_host};
  Host host;
  DialogHooks dialogs;
  // Takes the members above as arguments, so it must stay declared after them: members are
  // constructed in declaration order and destroyed in reverse.
  SceneEditor editor{*model, surfaces, renderer, host, dialogs};
  sys::ScriptedInteraction ui;
  sys::ScopedUi scoped{&ui};

  EditorFixtureWith() {
    surfaces.SetSceneSize(800, 600);
    host.renderer = &renderer;
    Model& m = *model;
    // World y points up: pixel (450, 250) is ((450 - 400) * 0.01, (300 - 250) * 0.01) = (0.5,
    // 0.5).
    m.settings.origin_x = 400;
    m.settings.origin_y = 300;
    m.settings.scale = 0.01;  // 100 pixels a metre
    m.edit.scene_ready = 1;
    ResetVariableTable(m.variables);
    renderer.prepar_obj();
  }
  Model& m() { return *model; }

  void Click(int x, int y) {
    editor.MouseDown(Button::Left, x, y);
    editor.MouseUp(Button::Left, x, y);
  }
  void Drag(int x0, int y0, int x1, int y1) {
    editor.MouseDown(Button::Left, x0, y0);
    editor.MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    editor.MouseMove(x1, y1);
    editor.MouseUp(Button::Left, x1, y1);
  }
  void Tool(int code, int subkind = 0) { editor.ChooseTool(code, subkind); }
  // A ball, a plate... made with the mouse; returns its index.
  int Object(int subkind, int x, int y) {
    Tool(kMovingObject, subkind);
    Click(x, y);
    return m().edit.current_element;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& msg : ui.messages) out.push_back(msg.text);
    return out;
  }
  std::vector<std::string> VariablesOf(const std::string& owner) const {
    std::vector<std::string> out;
    for (int i = 0; i < model->variables.count; ++i)
      if (SplitVarName(model->variables[i].name, 0) == owner) out.push_back(model->variables[i].name);
    return out;
  }
};

using EditorFixture = EditorFixtureWith<RecordingHost>;

}  // namespace mech::edit::test
