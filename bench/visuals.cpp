// Equipotential lines and field-line fans over a full-HD scene with twenty
// charges: the two drawings that walk every pixel or every step with the
// field of all charges.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "mechanics/model/model.h"
#include "mechanics/render/equipotential.h"
#include "mechanics/render/equipotential_rows.h"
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
BENCHMARK(BM_Equipotentials)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drawing on the calling thread alone, in the widest vector path.
void BM_EquipotentialsOneThread(benchmark::State& state) {
  Scene scene;
  mech::EquipotentialSettings settings;
  settings.eqline_color = static_cast<int32_t>(gfx::clWhite);
  settings.eqline_width = 16;
  settings.eqline_opacity = 16;
  std::array<mech::ChargePoint, mech::kMaxElements> charges;
  const int count = mech::ChargeWalk(*scene.model, charges);
  gfx::Bitmap& back = scene.surfaces.back_buffer;
  const double step = mech::EquipotentialStep(*scene.model, charges.data(), count, kWidth, kHeight);
  for (auto _ : state) {
    mech::DrawEquipotentialPixels(*scene.model, settings, charges.data(), count, step, back,
                                  mech::FastestEquipotentialPath(), 1);
    benchmark::DoNotOptimize(back.ScanLine(0));
  }
}
BENCHMARK(BM_EquipotentialsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference the drawing is measured against: the straightforward scalar
// loop over the same scene, the potential of each pixel with one square root
// and one division per charge, and the level test on it.
void BM_EquipotentialsScalarReference(benchmark::State& state) {
  Scene scene;
  const mech::ExperimentSettings& s = scene.model->settings;
  std::array<mech::ChargePoint, mech::kMaxElements> charges;
  const int count = mech::ChargeWalk(*scene.model, charges);
  gfx::Bitmap& back = scene.surfaces.back_buffer;
  back.SetPixelFormat(32);
  const double step = mech::EquipotentialStep(*scene.model, charges.data(), count, kWidth, kHeight);
  for (auto _ : state) {
    for (int sy = 0; sy < kHeight; ++sy) {
      uint8_t* row = back.ScanLine(sy);
      const double y = (s.origin_y - sy) * s.scale;
      for (int sx = 0; sx < kWidth; ++sx) {
        const double x = (sx - s.origin_x) * s.scale;
        double v = 0;
        for (int j = 0; j < count; ++j) {
          const double dx = x - charges[j].x, dy = y - charges[j].y;
          v += -s.k * charges[j].q / std::sqrt(dx * dx + dy * dy);
        }
        const double level = std::fabs(std::trunc(v / step));
        if (std::fmod(level, 255.0) > 58) row[sx * 4] = row[sx * 4 + 1] = row[sx * 4 + 2] = 255;
      }
    }
    benchmark::DoNotOptimize(back.ScanLine(0));
  }
}
BENCHMARK(BM_EquipotentialsScalarReference)->Unit(benchmark::kMillisecond)->UseRealTime();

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
