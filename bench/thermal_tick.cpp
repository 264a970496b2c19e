// One 50 ms tick of the gas-law player with its redraw: four cylinders of
// five pistons each, three tubes of two mercury columns on 600-slice
// outlines, twenty variables and two curves, drawn on a screen-sized page;
// and a classroom's sixteen cylinders on a projector's page; and a step of
// the heaviest formulas the reader takes; and a step of a cylinder of 333
// gases each heard by 667 variables; and the redraw of a cylinder whose
// picture is a 12-million pixel photo. Each first checks that the scene
// moves as the gas laws say and is drawn, or that the formulas follow it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/fonts.h"
#include "thermal/document/reader.h"
#include "thermal/document/tests/document_fixture.h"
#include "thermal/vessels/cylinder.h"

namespace {

using thermal::testing::Doc;

std::string Scene() {
  Doc d;
  d.Header(7);
  for (int c = 0; c < 4; ++c) {
    const int x = 20 + c * 230;
    d.Vessel("Cylinder", "c" + std::to_string(c), "cylinder", x, 40, x, 940);
    // Five gases, each pushing harder than the one above it, so the pistons
    // keep moving for a good while.
    d.Count(5);
    for (int g = 0; g < 5; ++g) {
      const double p = 4e5 - g * 6e4, v = 0.0016, t = 300;
      d.Gas("g" + std::to_string(c) + "_" + std::to_string(g), p, v, t, p * v / (8.31441 * t));
    }
    d.Count(5);
    for (int k = 0; k < 5; ++k) {
      const int y = 840 - k * 160;
      d.Piston("p" + std::to_string(c) + "_" + std::to_string(k), x + 16, y, x + 16, y + 10, 0.01, k);
    }
  }
  for (int t = 0; t < 3; ++t) {
    d.Vessel("GlassWare", "t" + std::to_string(t), "tube_closed_start", 960 + t * 100, 60, 0, 0).Outline(600);
    d.Count(3).Gas("top" + std::to_string(t), 2e5, 2e-5, 293, 2e5 * 2e-5 / (8.31441 * 293));
    d.Gas("mid" + std::to_string(t), 1.5e5, 2e-5, 293, 1.5e5 * 2e-5 / (8.31441 * 293)).NoGas();
    d.Count(2).Column("m" + std::to_string(t) + "a", 100, 180).Column("m" + std::to_string(t) + "b", 320, 400);
  }
  d.Count(20);
  for (int v = 0; v < 20; ++v) {
    d.SystemVariable("v" + std::to_string(v), 1 + v % 3, "g" + std::to_string(v % 4) + "_" + std::to_string(v % 5));
  }
  d.Count(2);
  for (int c = 0; c < 2; ++c) {
    d.Lines({"16777215", "0", "1", "1", "0", std::to_string(900 + c * 50), "700", "0", "0", "0.00002", "3000"});
    d.Count(2).Lines({"255", "v1", "v0", "16711680", "v4", "v3"});
  }
  d.Count(0).Count(0);
  return d.Text();
}

// Sixteen cylinders, two rows of eight, each with 2 bar under its lower
// piston and 1.5 bar between the two; the upper piston is open to the room.
std::string ClassroomScene() {
  Doc d;
  d.Header(16);
  for (int c = 0; c < 16; ++c) {
    const int x = 10 + (c % 8) * 237, top = 20 + (c / 8) * 520;
    const std::string n = std::to_string(c);
    d.Vessel("Cylinder", "c" + n, "cylinder", x, top, x, top + 500);
    d.Count(2)
        .Gas("a" + n, 2e5, 0.001, 300, 2e5 * 0.001 / (8.31441 * 300))
        .Gas("b" + n, 1.5e5, 0.001, 300, 1.5e5 * 0.001 / (8.31441 * 300));
    d.Count(2).Piston("p" + n, x + 16, top + 380, x + 16, top + 390, 0.01, 0);
    d.Piston("q" + n, x + 16, top + 280, x + 16, top + 290, 0.01, 1);
  }
  d.Count(0).Count(0).Count(0).Count(0);
  return d.Text();
}

// A cylinder whose gas pushes its piston up, the variable p of its pressure,
// 300 variables AA, AB, … of -p - k (a negative value is put into a formula
// as a difference, more to evaluate), and `sums` formulas adding all 300:
// fourteen of them are what the reader takes of this at most.
std::string FormulaScene(int sums) {
  Doc d;
  d.Header(1).Vessel("Cylinder", "c", "cylinder", 100, 40, 100, 540);
  d.Count(1).Gas("g", 2e5, 0.001, 300, 2e5 * 0.001 / (8.31441 * 300));
  d.Count(1).Piston("top", 116, 400, 116, 410, 0.01, 0);
  std::vector<std::string> names;
  // Capitals: no function's name begins them.
  for (char a = 'A'; names.size() < 300; ++a) {
    for (char b = 'A'; b <= 'Z' && names.size() < 300; ++b) names.push_back(std::string{a, b});
  }
  std::string sum = names[0];
  for (size_t k = 1; k < names.size(); ++k) sum += "+" + names[k];
  d.Count(1 + static_cast<int>(names.size()) + sums).SystemVariable("p", 1, "g");
  for (size_t k = 0; k < names.size(); ++k) d.UserVariable(names[k], "0-p-" + std::to_string(k));
  for (int i = 0; i < sums; ++i) d.UserVariable("sum" + std::to_string(i), sum);
  d.Count(0).Count(0).Count(0);
  return d.Text();
}

bool Load(benchmark::State& state, thermal::TManager& manager, const std::string& text) {
  thermal::VariableNames names;
  const thermal::ReadResult r = thermal::LoadFromText(manager, text, thermal::PictureSource(""), names);
  if (!r.Complete()) state.SkipWithError(r.error.empty() ? "the scene was not read whole" : r.error.c_str());
  return r.Complete();
}

// After a few hundred ticks every gas of the cylinders, each held at its
// temperature, still has the product p·V that the document gave it (Boyle's
// law against the numbers typed into the document, not the model's own
// amount), and the pistons moved.
bool FollowsBoylesLaw(benchmark::State& state, thermal::TManager& manager) {
  double moved = 0;
  std::vector<double> start;
  for (const auto& v : manager.vessels) {
    for (const auto& p : v->partitions) start.push_back(p->y1);
  }
  manager.Run();
  for (int i = 0; i < 300; ++i) manager.Step();
  size_t q = 0;
  for (size_t c = 0; c < manager.vessels.size(); ++c) {
    const auto& v = manager.vessels[c];
    for (const auto& p : v->partitions) moved += std::fabs(p->y1 - start[q++]);
    if (v->kind != "Cylinder") continue;
    for (size_t g = 0; g < v->gases.size(); ++g) {
      const double p0V0 = (4e5 - double(g) * 6e4) * 0.0016;
      const auto& gas = v->gases[g];
      if (!gas || gas->GetTemperature() != 300 || std::fabs(gas->GetPressure() * gas->GetVolume() - p0V0) > 1e-9 * p0V0) {
        state.SkipWithError("a gas left Boyle's law");
        return false;
      }
    }
  }
  manager.Stop();
  if (!(moved > 1)) state.SkipWithError("nothing moved");
  return moved > 1;
}

// One redraw shows every vessel's own picture where the vessel stands.
bool DrawsEveryVessel(benchmark::State& state, thermal::TManager& manager, gfx::Bitmap& page) {
  page.Fill(gfx::clWhite);
  manager.Draw(page.Canvas());
  for (const auto& v : manager.vessels) {
    const gfx::Bitmap* picture = v->GetPicture();
    if (!picture) continue;
    const gfx::Point at = thermal::CornerOf(v->x1, v->y1, v->x2, v->y2);
    // A wall pixel halfway along, away from the partitions.
    const int y = picture->Height() / 2;
    if (page.Pixel(at.x + 5, at.y + y) != picture->Pixel(5, y)) {
      state.SkipWithError("a vessel was not drawn");
      return false;
    }
  }
  return true;
}

// Ticks with their redraw, starting over now and then so that the pistons
// and columns keep moving.
void TickAndRedraw(benchmark::State& state, thermal::TManager& manager, gfx::Bitmap& back, gfx::Bitmap& page) {
  const gfx::Rect all{0, 0, page.Width(), page.Height()};
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    manager.Step();
    page.Canvas().CopyRect(all, back.Canvas(), all);
    manager.Draw(page.Canvas());
    if (++ticks % 150 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
}

void BM_ClassroomTickWithRedraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  if (!Load(state, manager, ClassroomScene())) return;
  gfx::Bitmap back(1920, 1080), page(1920, 1080);
  back.Fill(gfx::clWhite);
  // At rest both bodies of each cylinder stand at the room's pressure, their
  // volumes as Boyle's law gives.
  manager.Run();
  for (int i = 0; i < 4000; ++i) manager.Step();
  for (const auto& v : manager.vessels) {
    for (const auto& g : v->gases) {
      const double p0V0 = g->GetName()[0] == 'a' ? 2e5 * 0.001 : 1.5e5 * 0.001;
      if (std::fabs(g->GetPressure() - 101325) > 1 || std::fabs(g->GetVolume() - p0V0 / 101325) > 1e-8) {
        state.SkipWithError("a cylinder did not settle where Boyle's law puts it");
        return;
      }
    }
  }
  manager.Stop();
  if (!DrawsEveryVessel(state, manager, page)) return;
  TickAndRedraw(state, manager, back, page);
  state.counters["vessels"] = static_cast<double>(manager.vessels.size());
}
BENCHMARK(BM_ClassroomTickWithRedraw)->Unit(benchmark::kMillisecond);

void BM_ThermalTickWithRedraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  if (!Load(state, manager, Scene())) return;
  gfx::Bitmap back(1280, 1024), page(1280, 1024);
  back.Fill(gfx::clWhite);
  if (!FollowsBoylesLaw(state, manager) || !DrawsEveryVessel(state, manager, page)) return;
  TickAndRedraw(state, manager, back, page);
  state.counters["vessels"] = static_cast<double>(manager.vessels.size());
  state.counters["variables"] = static_cast<double>(manager.variables.size());
}
BENCHMARK(BM_ThermalTickWithRedraw)->Unit(benchmark::kMillisecond);

// A tick's redraw of a cylinder whose picture an author put in: a 12-million
// pixel photo, 4000 × 3000, of which a 1920 × 1080 page shows what lies
// below and right of the cylinder's corner. It draws from the part on the
// page kept in the page's pixels; the earlier way (argument 1) turned each
// of those pixels into the page's form and keyed it at every redraw. Each
// first checks that the page shows the photo as the canvas draws it.
void BM_PhotoCylinderRedraw(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  gfx::Bitmap photo(4000, 3000);
  photo.SetPixelFormat(24);
  for (int y = 0; y < photo.Height(); ++y) {
    uint8_t* row = photo.ScanLine(y);
    for (int i = 0; i < 3 * photo.Width(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 13);
  }
  thermal::Cylinder cylinder(photo, 100, 100, 100, 600);
  const bool earlier = state.range(0) == 1;
  gfx::Bitmap back(1920, 1080), page(1920, 1080), expected(1920, 1080);
  back.Fill(gfx::clWhite);
  const gfx::Rect all{0, 0, page.Width(), page.Height()};
  auto redraw = [&] {
    page.Canvas().CopyRect(all, back.Canvas(), all);
    if (earlier) {
      page.Canvas().Draw(cylinder.Corner().x, cylinder.Corner().y, cylinder.picture);
    } else {
      cylinder.Draw(page.Canvas());
    }
  };
  expected.Fill(gfx::clWhite);
  expected.Canvas().Draw(cylinder.Corner().x, cylinder.Corner().y, cylinder.picture);
  for (int i = 0; i < 3; ++i) redraw();
  for (int y = 0; y < page.Height(); ++y) {
    if (std::memcmp(page.ScanLine(y), expected.ScanLine(y), static_cast<size_t>(page.BytesPerLine())) != 0) {
      state.SkipWithError("the page does not show the photo as the canvas draws it");
      return;
    }
  }
  for (auto _ : state) redraw();
}
BENCHMARK(BM_PhotoCylinderRedraw)->ArgName("earlier")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ThermalTickAlone(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  if (!Load(state, manager, Scene()) || !FollowsBoylesLaw(state, manager)) return;
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    manager.Step();
    if (++ticks % 150 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ThermalTickAlone)->Unit(benchmark::kMicrosecond);

// A step of the heaviest formulas the reader takes: every sum is evaluated
// once a step, and still reads -300 p - (0 + 1 + … + 299) after the piston
// has moved.
void BM_FormulaTick(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  {
    thermal::VariableNames names;
    if (thermal::LoadFromText(manager, FormulaScene(15), thermal::PictureSource(""), names).Complete()) {
      state.SkipWithError("a formula beyond the reader's bound was taken");
      return;
    }
  }
  if (!Load(state, manager, FormulaScene(14))) return;
  manager.Run();
  const double p0 = manager.variables[0]->GetValue();
  for (int i = 0; i < 100; ++i) manager.Step();
  const double p = manager.variables[0]->GetValue();
  const double expected = -300 * p - 299 * 300 / 2;
  if (p == p0) {
    state.SkipWithError("the gas did not change");
    return;
  }
  for (const auto& v : manager.variables) {
    if (v->GetName().rfind("sum", 0) == 0 && std::fabs(v->GetValue() - expected) > 1e-9 * std::fabs(expected)) {
      state.SkipWithError("a sum does not follow the gas");
      return;
    }
  }
  for (auto _ : state) manager.Step();
  state.counters["variables"] = static_cast<double>(manager.variables.size());
}
BENCHMARK(BM_FormulaTick)->Unit(benchmark::kMillisecond);

// Counts the notifications of the gas it observes.
struct Notifications : thermal::Observer {
  uint64_t count = 0;
  void Update(thermal::Subject*) override { ++count; }
};

// A step of one cylinder of 333 gases under moving pistons, each gas
// observed by its pressure variable, their sum, its mean and 664 formulas
// naming the sum (667 observers a gas, told several times a step). First a
// few steps, after which every formula follows the gases and each
// notification looked at each observer of its gas once.
void BM_ManyObserversTick(benchmark::State& state) {
  gfx::EnsureGuiApplication();
  thermal::TManager manager;
  if (!Load(state, manager, thermal::testing::ManyObserversScene(333, 664).Text())) return;
  const auto& gases = manager.vessels[0]->gases;
  std::vector<Notifications> heard(gases.size());
  for (size_t k = 0; k < gases.size(); ++k) gases[k]->Attach(&heard[k]);
  manager.Run();
  const double y0 = manager.vessels[0]->partitions.back()->y1;
  const uint64_t looked_before = thermal::ObserverEntriesLookedAt();
  for (int i = 0; i < 10; ++i) manager.Step();
  const uint64_t looked_at = thermal::ObserverEntriesLookedAt() - looked_before;
  uint64_t called = 0;
  for (size_t k = 0; k < gases.size(); ++k) {
    called += heard[k].count * gases[k]->Observers().size();
    gases[k]->Detach(&heard[k]);
  }
  if (looked_at > 2 * called) {
    state.SkipWithError("a notification looked at its observers more than once each");
    return;
  }
  double sum = 0;
  for (const auto& g : gases) sum += g->GetPressure();
  const double s = manager.FindVariable("sum")->GetValue();
  bool follows = std::fabs(s - sum) <= 1e-12 * sum;
  for (int k = 0; k < 664; ++k) {
    const double f = manager.FindVariable("f" + std::to_string(k))->GetValue(), expected = k % 2 ? s * k : s - k;
    follows = follows && std::fabs(f - expected) <= 1e-12 * std::fabs(expected);
  }
  if (!follows || manager.vessels[0]->partitions.back()->y1 == y0) {
    state.SkipWithError("the formulas do not follow the moving gases");
    return;
  }
  manager.Stop();
  manager.Run();
  int ticks = 0;
  for (auto _ : state) {
    manager.Step();
    // The top piston leaves the cylinder after some forty steps.
    if (++ticks % 30 == 0) {
      state.PauseTiming();
      manager.Stop();
      manager.Run();
      state.ResumeTiming();
    }
  }
  state.counters["observers"] = static_cast<double>(gases[0]->Observers().size());
  uint64_t notifications = 0;
  for (const Notifications& n : heard) notifications += n.count;
  state.counters["notifications"] = static_cast<double>(notifications) / 10;
}
BENCHMARK(BM_ManyObserversTick)->Unit(benchmark::kMillisecond);

}  // namespace
