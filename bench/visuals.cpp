// Equipotential lines and field-line fans over a full-HD scene with twenty
// charges: the two drawings that walk every pixel or every step with the
// field of all charges. Each first checks its drawing: the equipotentials
// mark exactly the pixels whose potential level, worked out plainly per
// pixel, is on a line, and a line leaves every charge.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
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

// The straightforward potential of the pixel (sx, sy) over the charges.
double PlainPotential(const mech::ExperimentSettings& s, const mech::ChargePoint* charges, int count, int sx, int sy) {
  const double x = (sx - s.origin_x) * s.scale, y = (s.origin_y - sy) * s.scale;
  double v = 0;
  for (int j = 0; j < count; ++j) {
    const double dx = x - charges[j].x, dy = y - charges[j].y;
    v += -s.k * charges[j].q / std::sqrt(dx * dx + dy * dy);
  }
  return v;
}

// Whether the drawing on black marks, in every fourth row, the pixels whose
// level the line width puts on a line (width 16: remainder by 255 above 58),
// and marks a fair share of them. Pixels within 20 of a charge stay as they
// are. `faded`: the drawing's opacity leaves the darkest two levels black.
bool EquipotentialsAsTheLevelsSay(Scene& scene, const gfx::Bitmap& drawn, bool faded = true) {
  const mech::ExperimentSettings& s = scene.model->settings;
  std::array<mech::ChargePoint, mech::kMaxElements> charges;
  const int count = mech::ChargeWalk(*scene.model, charges);
  const double step = mech::EquipotentialStep(*scene.model, charges.data(), count, kWidth, kHeight);
  int64_t pixels = 0, marked = 0, disagree = 0;
  for (int sy = 0; sy < kHeight; sy += 4) {
    for (int sx = 0; sx < kWidth; ++sx) {
      // Within 20 pixels of a charge nothing is drawn.
      bool near = false;
      for (int j = 0; j < count; ++j) {
        const double dx = (sx - s.origin_x) * s.scale - charges[j].x, dy = (s.origin_y - sy) * s.scale - charges[j].y;
        near = near || std::sqrt(dx * dx + dy * dy) / s.scale < 20;
      }
      if (near) continue;
      const double level = std::fabs(std::trunc(PlainPotential(s, charges.data(), count, sx, sy) / step));
      // A line pixel's brightness is its level's remainder by 256, four
      // fifths of it at this opacity: the darkest two are black still.
      const bool on_line =
          std::isfinite(level) && std::fmod(level, 255.0) > 58 && (!faded || std::fmod(level, 256.0) >= 2);
      const bool drawn_on = drawn.Pixel(sx, sy) != gfx::clBlack;
      ++pixels;
      marked += on_line;
      disagree += on_line != drawn_on;
    }
  }
  return marked > pixels / 100 && disagree == 0;
}

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

void BM_Equipotentials(benchmark::State& state) {
  Scene scene;
  scene.model->eqline_given = 1;
  mech::EquipotentialSettings settings;
  settings.eqline_color = static_cast<int32_t>(gfx::clWhite);
  settings.eqline_width = 16;
  settings.eqline_opacity = 16;
  mech::Draw_deng_shi_mian(*scene.model, settings, scene.surfaces, 32);
  if (!Check(state, EquipotentialsAsTheLevelsSay(scene, scene.surfaces.back_buffer),
             "the lines are not where the potential levels put them"))
    return;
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
  mech::DrawEquipotentialPixels(*scene.model, settings, charges.data(), count, step, back,
                                mech::FastestEquipotentialPath(), 1);
  if (!Check(state, EquipotentialsAsTheLevelsSay(scene, back), "the lines are not where the potential levels put them"))
    return;
  for (auto _ : state) {
    mech::DrawEquipotentialPixels(*scene.model, settings, charges.data(), count, step, back,
                                  mech::FastestEquipotentialPath(), 1);
    benchmark::DoNotOptimize(back.ScanLine(0));
  }
}
BENCHMARK(BM_EquipotentialsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference the drawing is measured against: the straightforward scalar
// loop over the same scene, the potential of each pixel with one square root
// and one division per charge, and the level test on it; every
// `row_step`-th row.
void DrawScalarReference(Scene& scene, const mech::ChargePoint* charges, int count, double step,
                         int row_step = 1) {
  const mech::ExperimentSettings& s = scene.model->settings;
  gfx::Bitmap& back = scene.surfaces.back_buffer;
  for (int sy = 0; sy < kHeight; sy += row_step) {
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
}

void BM_EquipotentialsScalarReference(benchmark::State& state) {
  Scene scene;
  std::array<mech::ChargePoint, mech::kMaxElements> charges;
  const int count = mech::ChargeWalk(*scene.model, charges);
  gfx::Bitmap& back = scene.surfaces.back_buffer;
  back.SetPixelFormat(32);
  const double step = mech::EquipotentialStep(*scene.model, charges.data(), count, kWidth, kHeight);
  DrawScalarReference(scene, charges.data(), count, step, 4);  // the rows the check reads
  if (!Check(state, EquipotentialsAsTheLevelsSay(scene, back, false),
             "the lines are not where the potential levels put them"))
    return;
  for (auto _ : state) {
    DrawScalarReference(scene, charges.data(), count, step);
    benchmark::DoNotOptimize(back.ScanLine(0));
  }
}
BENCHMARK(BM_EquipotentialsScalarReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FieldLineFans(benchmark::State& state) {
  Scene scene;
  mech::FieldLineSettings settings;
  settings.fieldline_color = 0x00FFFF80;
  settings.fieldline_drawing = 1;
  mech::Auto_Draw_dianlixian(*scene.model, settings, scene.surfaces, 20);
  // Every charge has a drawn pixel within 10 pixels of it.
  const mech::ExperimentSettings& s = scene.model->settings;
  bool every = true;
  for (int i = 0; i < mech::kMaxElements; ++i) {
    const auto& q = scene.model->point_charges.rec[i];
    const int cx = int(s.origin_x + q.x / s.scale), cy = int(s.origin_y - q.y / s.scale);
    bool near = false;
    for (int y = cy - 10; y <= cy + 10 && !near; ++y)
      for (int x = cx - 10; x <= cx + 10 && !near; ++x) near = scene.surfaces.back_buffer.Pixel(x, y) != gfx::clBlack;
    every = every && near;
  }
  if (!Check(state, every, "a charge has no field line leaving it")) return;
  for (auto _ : state) {
    settings.fieldline_drawing = 1;
    mech::Auto_Draw_dianlixian(*scene.model, settings, scene.surfaces, 20);
    benchmark::DoNotOptimize(scene.surfaces.back_buffer.ScanLine(0));
  }
}
BENCHMARK(BM_FieldLineFans)->Unit(benchmark::kMillisecond);

}  // namespace
