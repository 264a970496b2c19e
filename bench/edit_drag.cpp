// One drag step on a scene filled to the creation limits (49 moving
// objects, 19 of every element kind, 99 points, notes and measurements):
// the press's hit-test, the pointer move with its hover tests and the drag,
// and the design redraw the idle handler then makes. Each first checks its
// answer: a ball dragged 5 pixels to the right has moved 5 pixels' worth of
// metres (the scale is 0.01 m a pixel), and a press on a ball hits it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "mechanics/edit/scene_editor.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"

namespace {

using namespace mech;

struct FullScene {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  RenderHost render_host;
  SceneRenderer renderer{*model, surfaces, render_host};
  edit::EditorHost host;
  edit::DialogHooks dialogs;
  edit::SceneEditor editor{*model, surfaces, renderer, host, dialogs};
  sys::ScriptedInteraction ui;

  FullScene() {
    gfx::EnsureGuiApplication();
    sys::SetUi(&ui);
    surfaces.SetSceneSize(1600, 1000);
    Model& m = *model;
    ResetVariableTable(m.variables);
    m.settings.origin_x = 800;
    m.settings.origin_y = 500;
    m.settings.scale = 0.01;
    m.edit.scene_ready = 1;
    auto click = [&](int x, int y) {
      editor.MouseDown(edit::Button::Left, x, y);
      editor.MouseUp(edit::Button::Left, x, y);
    };
    for (int i = 0; i < 49; ++i) {
      editor.ChooseTool(kMovingObject, kBall);
      click(60 + (i % 25) * 60, 700 + (i / 25) * 60);
    }
    for (int kind : {kPointCharge, kGravitationCentre}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(40 + i * 75, kind == kPointCharge ? 60 : 120);
      }
    }
    for (int kind : {kElectricField, kMagneticField, kDampingMedium}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(20 + i * 80, 150 + kind * 20);
        click(70 + i * 80, 180 + kind * 20);
      }
    }
    for (int kind : {kStraightTrack, kArcTrack}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(30 + i * 80, 400 + kind);
        click(60 + i * 80, 420 + kind);
      }
    }
    for (int kind : {kHangingSpring, kHangingString, kHangingRod}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(60 + i * 60, 700);
        click(60 + i * 60, 560 + kind);
      }
    }
    for (int kind : {kConnectingSpring, kConnectingRope, kConnectingRod}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(60 + i * 60, 760);
        click(120 + i * 60, 760);
      }
    }
    for (int kind : {kNail, kPulley}) {
      for (int i = 0; i < 19; ++i) {
        editor.ChooseTool(kind);
        click(50 + i * 70, kind == kNail ? 860 : 900);
      }
    }
    for (int i = 0; i < 99; ++i) {
      editor.ChooseTool(kAuxPoint);
      click(20 + (i % 50) * 30, 940 + (i / 50) * 20);
      editor.ChooseTool(kNote);
      click(20 + (i % 33) * 45, 320 + (i / 33) * 16);
    }
    renderer.prepar_obj();
  }
};

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

void BM_DragStepFullScene(benchmark::State& state) {
  FullScene scene;
  // Grab the first ball and move it back and forth.
  const S_OBJ& ball = scene.model->objects[0];
  const int x = ball.screen_x, y = ball.screen_y;
  // Before a run the drag moves where the ball starts.
  const double start_x = ball.x0, start_y = ball.y0;
  scene.editor.MouseDown(edit::Button::Left, x, y);
  scene.editor.MouseMove(x + 5, y);
  const bool moved = std::fabs(ball.x0 - start_x - 5 * 0.01) < 1e-9 && ball.y0 == start_y;
  scene.editor.MouseMove(x, y);
  if (!Check(state, moved && std::fabs(ball.x0 - start_x) < 1e-9, "the ball does not follow the pointer")) return;
  int k = 0;
  for (auto _ : state) {
    const int dx = (k++ % 2) ? 5 : -5;
    scene.editor.MouseMove(x + dx, y);
    scene.renderer.prepar_obj();
    scene.model->edit.redraw_pending = 0;
  }
  scene.editor.MouseUp(edit::Button::Left, x, y);
  sys::SetUi(nullptr);
}
BENCHMARK(BM_DragStepFullScene)->Unit(benchmark::kMillisecond);

void BM_HitTestFullScene(benchmark::State& state) {
  FullScene scene;
  const S_OBJ& ball = scene.model->objects[3];
  const edit::Hit hit = edit::HitTest(*scene.model, scene.surfaces, ball.screen_x, ball.screen_y);
  if (!Check(state, hit.kind == kMovingObject && hit.index == 3, "a press on a ball does not hit it")) return;
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(edit::HitTest(*scene.model, scene.surfaces, 5 + (k * 37) % 1590, 5 + (k * 53) % 990));
    ++k;
  }
  sys::SetUi(nullptr);
}
BENCHMARK(BM_HitTestFullScene)->Unit(benchmark::kMicrosecond);

}  // namespace
