// Pointer events over a damping medium dotted as finely as the scene allows
// (an 800 x 600 scene, 480,000 dots, as the pointer fuzz target's scene has
// them): a press and a release on the scene, each of which rebuilds and
// draws it with the dots twice (on the layer a run is drawn over and on the
// design frame), as the editor's pointer does; and the dots of one drawing,
// beside the same dots drawn one canvas call a dot as they were before
// (bench/reference), for the medium inside the scene, far larger than it
// (the same count spread over 32,000 pixels a side, most of it off the
// scene) and wholly beside it.
//
// Each first checks its answer: the scene's dots are, pixel for pixel, the
// ones drawn one by one from the same seed, and the generator is left where
// drawing them one by one leaves it; a press and release on the medium
// selects it and leaves its dots on the scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/reference/damping_dots_reference.h"
#include "mechanics/edit/scene_editor.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "platform/sys/interaction.h"
#include "platform/sys/random.h"

namespace {

using namespace mech;

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kSeed = 7;
constexpr gfx::Color kDots = gfx::clYellow;

// The places of the medium: inside the scene, far larger than it, beside it.
enum Place { kInside, kLarger, kBeside };

class RebuildingHost : public edit::EditorHost {
 public:
  explicit RebuildingHost(SceneRenderer& renderer) : renderer_(renderer) {}
  void RebuildScene() override { renderer_.prepar_obj(); }

 private:
  SceneRenderer& renderer_;
};

struct MediumScene {
  std::unique_ptr<Model> model = NewModel();
  RenderSurfaces surfaces;
  RenderHost render_host;
  SceneRenderer renderer{*model, surfaces, render_host};
  RebuildingHost host{renderer};
  edit::DialogHooks dialogs;
  edit::SceneEditor editor{*model, surfaces, renderer, host, dialogs};
  sys::ScriptedInteraction ui;

  explicit MediumScene(Place place) {
    gfx::EnsureGuiApplication();
    sys::SetUi(&ui);
    surfaces.SetSceneSize(kWidth, kHeight);
    Model& m = *model;
    ResetVariableTable(m.variables);
    m.settings.origin_x = kWidth / 2;
    m.settings.origin_y = kHeight / 2;
    m.settings.scale = 0.01;
    m.settings.back_color = gfx::clBlack;
    m.edit.scene_ready = 1;
    // Metres at 0.01 m a pixel: left, bottom, right, top.
    DampingMedium& z = m.damping_media.rec[0];
    if (place == kInside) z = {-3.9, -2.9, 3.9, 2.9, 1, 1, 0};
    if (place == kLarger) z = {-160, -160, 160, 160, 1, 1, 0};
    if (place == kBeside) z = {20, -2, 28, 4, 1, 1, 0};
    m.damping_media.Name(0) = "Z1";
    SUB_STRUCT a;
    a.kind = kDampingMedium;
    a.enable = a.visible = 1;
    a.style1 = 0;                 // solid outline
    a.style2 = 0;                 // nothing filled
    a.style3 = 1;                 // dotted
    a.density = 100000;           // as fine as the scene allows
    a.color1 = gfx::clBlack;      // the outline in the background's colour
    a.color3 = kDots;
    a.name = "Z1";
    m.registry.Add(a);
  }
  ~MediumScene() { sys::SetUi(nullptr); }
};

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

int CountDots(const gfx::Bitmap& b) {
  int count = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) count += b.Pixel(x, y) == kDots;
  return count;
}

// The scene's dots are the ones drawn one by one, and the generator ends
// where it does; at least `least` pixels are dotted.
bool SameAsOneByOne(MediumScene& scene, int least) {
  sys::Random& random = sys::DefaultRandom();
  random.Seed(kSeed);
  scene.surfaces.back_buffer.Fill(gfx::clBlack);
  scene.renderer.Draw_Z();
  const uint32_t after = random.State();
  gfx::Bitmap expected(kWidth, kHeight);
  expected.Fill(gfx::clBlack);
  sys::Random one_by_one(kSeed);
  reference::DrawDampingDotsOneByOne(expected.Canvas(), one_by_one, *scene.model, 0, kWidth, kHeight);
  return after == one_by_one.State() && after != kSeed && scene.surfaces.back_buffer.SamePixelsAs(expected) &&
         CountDots(expected) >= least;
}

constexpr int kLeastDotted[] = {100000, 100, 0};

void BM_DampingDots(benchmark::State& state) {
  const Place place = static_cast<Place>(state.range(0));
  MediumScene scene(place);
  if (!Check(state, SameAsOneByOne(scene, kLeastDotted[place]), "the dots differ from the ones drawn one by one"))
    return;
  for (auto _ : state) scene.renderer.Draw_Z();
}
BENCHMARK(BM_DampingDots)->Arg(kInside)->Arg(kLarger)->Arg(kBeside)->Unit(benchmark::kMillisecond);

void BM_DampingDotsOneByOne(benchmark::State& state) {
  const Place place = static_cast<Place>(state.range(0));
  MediumScene scene(place);
  if (!Check(state, SameAsOneByOne(scene, kLeastDotted[place]), "the dots differ from the ones drawn one by one"))
    return;
  gfx::Canvas& c = scene.surfaces.back_buffer.Canvas();
  for (auto _ : state)
    reference::DrawDampingDotsOneByOne(c, sys::DefaultRandom(), *scene.model, 0, kWidth, kHeight);
}
BENCHMARK(BM_DampingDotsOneByOne)->Arg(kInside)->Arg(kLarger)->Arg(kBeside)->Unit(benchmark::kMillisecond);

// A press and its release on the scene: on the medium, which it selects,
// unless the medium lies beside the scene.
void BM_PressAndReleaseOverDampingMedium(benchmark::State& state) {
  const Place place = static_cast<Place>(state.range(0));
  MediumScene scene(place);
  const int x = 100, y = 450;
  scene.editor.MouseDown(edit::Button::Left, x, y);
  scene.editor.MouseUp(edit::Button::Left, x, y);
  const bool answer = (scene.model->edit.selected_kind == kDampingMedium) == (place != kBeside) &&
                      CountDots(scene.surfaces.back_buffer) >= kLeastDotted[place];
  if (!Check(state, answer, "a press on the medium does not select it, or its dots are not drawn")) return;
  for (auto _ : state) {
    scene.editor.MouseDown(edit::Button::Left, x, y);
    scene.editor.MouseUp(edit::Button::Left, x, y);
  }
}
BENCHMARK(BM_PressAndReleaseOverDampingMedium)->Arg(kInside)->Arg(kLarger)->Arg(kBeside)->Unit(benchmark::kMillisecond);

}  // namespace
