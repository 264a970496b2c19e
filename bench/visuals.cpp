// Equipotential lines and field-line fans over a full-HD scene with twenty
// charges: the two drawings that walk every pixel or every step with the
// field of all charges.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/render/equipotential.h"
#include "mechanics/render/field_lines.h"
#include "mechanics/render/scene_view.h"
#include "platform/gfx/fonts.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
  std::unique_ptr<mech::Model> model = mech::NewModel();
  mech::RenderSurfaces surfaces;

  Scene() {
    gfx::EnsureGuiApplication();
    mech::ExperimentSettings& s = model->settings;
    s.scale = 0.005;
    s.origin_x = kWidth / 2;
    s.origin_y = kHeight / 2;
    surfaces.SetSceneSize(kWidth, kHeight);
    surfaces.back_buffer.Fill(gfx::clBlack);
    // Twenty charges of alternating sign spread over the scene.
    for (int i = 0; i < mech::kMaxElements; ++i) {
      const double x = ((i * 7919) % 1700 - 850) * s.scale, y = ((i * 104729) % 900 - 450) * s.scale;
      const std::string name = "q" + std::to_string(i);
      model->point_charges.rec[i] = {x, y, (i % 2 ? -1.0 : 1.0) * (1 + i % 3) * 1e-9};
      model->point_charges.names[i] = name;
      mech::SUB_STRUCT a;
      a.kind = mech::kPointCharge;
      a.enable = a.visible = 1;
      a.density = 6;
      a.name = name;
      model->registry.Add(a);
    }
  }
};

void BM_Equipotentials(benchmark::State& state) {
  Scene scene;
  scene.model->eqline_given = 1;
  mech::EquipotentialSettings settings;
  settings.eqline_color = static_cast<int32_t>(gfx::clWhite);
  settings.eqline_width = 16;
  settings.eqline_opacity = 16;
  for (auto _ : state) {
    mech::Draw_deng_shi_mian(*scene.model, settings, scene.surfaces, 32);
    benchmark::DoNotOptimize(scene.surfaces.back_buffer.ScanLine(0));
  }
}
BENCHMARK(BM_Equipotentials)->Unit(benchmark::kMillisecond);

void BM_FieldLineFans(benchmark::State& state) {
  Scene scene;
  mech::FieldLineSettings settings;
  settings.fieldline_color = 0x00FFFF80;
  for (auto _ : state) {
    settings.fieldline_drawing = 1;
    mech::Auto_Draw_dianlixian(*scene.model, settings, scene.surfaces, 20);
    benchmark::DoNotOptimize(scene.surfaces.back_buffer.ScanLine(0));
  }
}
BENCHMARK(BM_FieldLineFans)->Unit(benchmark::kMillisecond);

}  // namespace
