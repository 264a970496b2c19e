// Costs of the model's hot look-ups and of making a model. Each first
// checks its answer: the look-ups find the records where they were put and
// read their switches, a new or reset model holds the experiment's
// starting settings (g = 9.8, dt = 0.0005 s, origin (200, 150), scale 0.1).
#include <benchmark/benchmark.h>

#include <string>

#include "mechanics/model/model.h"

namespace {

// A registry of `entries` records; the 20 point charges are registered last,
// which is the worst case for the linear search.
std::unique_ptr<mech::Model> ModelWithRegistry(int entries) {
  auto m = mech::NewModel();
  for (int i = 0; i < entries - mech::kMaxElements; ++i) {
    mech::SUB_STRUCT r;
    r.kind = mech::kNail, r.name = "other" + std::to_string(i), r.enable = 1;
    m->registry.Add(std::move(r));
  }
  for (int s = 0; s < mech::kMaxElements; ++s) {
    m->point_charges.names[s] = "charge" + std::to_string(s);
    mech::SUB_STRUCT r;
    r.kind = mech::kPointCharge, r.name = m->point_charges.names[s], r.enable = 1;
    m->registry.Add(std::move(r));
  }
  return m;
}

bool Check(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

// Every charge is enabled but `off`, whose record is switched off.
bool EnabledAsRegistered(mech::Model& m, int off) {
  m.registry.Edit(m.registry.FindObjectByName(m.point_charges.names[off])).enable = 0;
  bool ok = true;
  for (int s = 0; s < mech::kMaxElements; ++s) ok = ok && m.ElementEnabled(mech::kPointCharge, s) == (s != off);
  m.registry.Edit(m.registry.FindObjectByName(m.point_charges.names[off])).enable = 1;
  return ok;
}

// The starting settings of an experiment.
bool StartingSettings(const mech::Model& m) {
  const mech::ExperimentSettings& s = m.settings;
  return s.g == 9.8 && s.dt == 0.0005 && s.t == 0 && s.origin_x == 200 && s.origin_y == 150 && s.scale == 0.1;
}

void BM_ElementEnabled(benchmark::State& state) {
  auto m = ModelWithRegistry(static_cast<int>(state.range(0)));
  if (!Check(state, EnabledAsRegistered(*m, 7), "a charge's switch is misread")) return;
  for (auto _ : state) {
    for (int s = 0; s < mech::kMaxElements; ++s)
      benchmark::DoNotOptimize(m->ElementEnabled(mech::kPointCharge, s));
  }
  state.SetItemsProcessed(state.iterations() * mech::kMaxElements);
}
BENCHMARK(BM_ElementEnabled)->Arg(40)->Arg(999);

void BM_LinearEnableLookup(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  auto m = ModelWithRegistry(entries);
  bool found = true;
  for (int s = 0; s < mech::kMaxElements; ++s)
    found = found && m->registry.FindObjectByName(m->point_charges.names[s]) == entries - mech::kMaxElements + s;
  if (!Check(state, found, "a charge is not found where it was registered")) return;
  for (auto _ : state) {
    for (int s = 0; s < mech::kMaxElements; ++s) {
      const int i = m->registry.FindObjectByName(m->point_charges.names[s]);
      benchmark::DoNotOptimize(i >= 0 && m->registry[i].enable != 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * mech::kMaxElements);
}
BENCHMARK(BM_LinearEnableLookup)->Arg(40)->Arg(999);

void BM_NewModel(benchmark::State& state) {
  if (!Check(state, StartingSettings(*mech::NewModel()), "a new model does not start as an experiment starts")) return;
  for (auto _ : state) benchmark::DoNotOptimize(mech::NewModel());
}
BENCHMARK(BM_NewModel);

void BM_ResetExperiment(benchmark::State& state) {
  auto m = mech::NewModel();
  m->settings.g = 1.6;
  m->settings.t = 12;
  m->settings.scale = 2;
  m->ResetExperiment();
  if (!Check(state, StartingSettings(*m), "a reset leaves the settings of the experiment before")) return;
  for (auto _ : state) m->ResetExperiment();
}
BENCHMARK(BM_ResetExperiment);

}  // namespace
